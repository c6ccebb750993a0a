/*
 * Connects the discovery core to devices on loopback: simulated ones through NetworkFixture, or a
 * scripted peer whose replies the test chooses byte by byte. startDevices stores the port that
 * makeNetwork then gives to the network, so the devices come first unless a test sets m_sendPort
 * itself. Sockets and timers are Qt objects, so replies move only while events are served, which
 * searchToEnd and serveEvents do by polling.
 */
#include "tests/discovery/network_fixture.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTimer>

#include "tests/support/loopback.h"
#include "tests/support/poll_until.h"

namespace rx5::test {

PromptAnswer ModalPrompter::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    // The message is recorded before the loop runs, so code served by that loop already finds it
    // in the record.
    const PromptAnswer answer = m_record.show(text, icon, buttons);
    if (m_openFor > 0ms) {
        QEventLoop open;
        QTimer::singleShot(m_openFor, &open, &QEventLoop::quit);
        open.exec();
    }
    return answer;
}

void NetworkFixture::startDevices(std::vector<devsim::SimulatedDevice> devices,
                                  devsim::UdpFaults faults) {
    devsim::UdpDeviceOptions options;
    options.listenPort = 0;
    options.devices = std::move(devices);
    options.faults = faults;
    // The new device is built before the old one is destroyed; with listen port 0 the two do not
    // compete for a port.
    m_devices = std::make_unique<devsim::UdpDevice>(std::move(options));
    m_sendPort = m_devices->port();
}

std::unique_ptr<discovery::NetworkInitialization> NetworkFixture::makeNetwork(
    std::chrono::milliseconds searchDuration) {
    // The options are filled from the fixture's members at this point, so a test sets those before
    // it calls makeNetwork.
    discovery::NetworkInitialization::Options options;
    options.broadcastAddress = QHostAddress(QString::fromLatin1(kLoopbackBroadcast));
    options.searchDuration = searchDuration;
    options.settingReplyWait = m_settingReplyWait;
    options.searchRequests = m_searchRequests;
    options.networkCards = m_networkCards;
    auto network = std::make_unique<discovery::NetworkInitialization>(m_messageBox, options);
    network->setSendPort(m_sendPort);
    network->setReceivePort(freeUdpPort());
    return network;
}

void NetworkFixture::searchToEnd(discovery::NetworkInitialization& network) {
    bool finished = false;
    // Connected before the start, so that an early end of the search is not missed.
    const auto connection =
        QObject::connect(&network, &discovery::NetworkInitialization::searchFinished,
                         [&finished] { finished = true; });
    network.startSearch();
    ASSERT_EQ(network.mode(), discovery::SearchMode::Searching);
    // EXPECT rather than ASSERT, so a timeout still reaches the disconnect below.
    EXPECT_TRUE(pollUntil([&] { return finished; }, 10s));
    // The lambda refers to the local variable finished; a later search on the same network must
    // not write to it.
    QObject::disconnect(connection);
}

void NetworkFixture::serveEvents(std::chrono::milliseconds duration) {
    // The condition never holds, so events are served for the whole duration.
    pollUntil([] { return false; }, duration);
}

std::vector<std::string> NetworkFixture::listRows(discovery::ResultListModel& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        const auto& row = list.row(i);
        rows.push_back(row[0] + " " + row[1] + " " + row[2]);
    }
    return rows;
}

ScriptedDevicePeer::ScriptedDevicePeer(const discovery::DeviceInfo& device) : m_device(device) {
    // Bound to any address, since the requests arrive at a broadcast address.
    m_socket.bind(QHostAddress::AnyIPv4, 0);
    QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { onReadyRead(); });
}

void ScriptedDevicePeer::onReadyRead() {
    // One readyRead can stand for several datagrams, so the socket is drained.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram request = m_socket.receiveDatagram();
        const QByteArray data = request.data();
        if (data.size() < 4) {
            continue;
        }
        if (data[3] == 0x01) {
            // Queued replies are not used up: each further search gets the same ones again.
            for (const QByteArray& reply : m_searchReplies.empty()
                                               ? std::vector<QByteArray>{searchReply(m_device)}
                                               : m_searchReplies) {
                m_socket.writeDatagram(reply, request.senderAddress(),
                                       static_cast<quint16>(request.senderPort()));
            }
        } else if (data[3] == 0x02) {
            // Recorded even when no reply is queued; the peer then stays silent, which lets a test
            // run into the reply timeout.
            m_settingsReceived.push_back(data);
            for (const QByteArray& reply : m_settingReplies) {
                m_socket.writeDatagram(reply, request.senderAddress(),
                                       static_cast<quint16>(request.senderPort()));
            }
        }
    }
}

QByteArray searchReply(const discovery::DeviceInfo& device) {
    return QByteArray(reinterpret_cast<const char*>(device.bytes.data()),
                      static_cast<qsizetype>(device.bytes.size()));
}

QByteArray settingReply(std::uint8_t result, std::uint8_t byte1, int size) {
    // The result goes into byte 4, so size must be at least 5.
    QByteArray reply(size, '\0');
    reply[0] = 0x05;
    reply[1] = static_cast<char>(byte1);
    reply[2] = 0x10;
    reply[3] = 0x02;
    reply[4] = static_cast<char>(result);
    return reply;
}

}  // namespace rx5::test
