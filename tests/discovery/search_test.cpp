/*
 * Runs searches over loopback UDP against simulated or scripted devices and checks the list rows,
 * the device table, the message boxes and the search mode they leave. A case first puts devices
 * behind the send port, then makes the network, searches until the mode is Idle and compares the
 * results. The list and the table are checked apart because they can differ: a search that fails
 * early may leave one of them as it was and empty the other. The prompter is shared by the
 * searches of one test, so its messages add up until it is cleared.
 */
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "tests/discovery/device_builders.h"
#include "tests/discovery/network_fixture.h"
#include "tests/support/loopback.h"
#include "tests/support/poll_until.h"

namespace rx5::test {
namespace {

using discovery::SearchMode;
using Shown = ScriptedPrompter::Shown;

// Fills the device data with a run that starts at the last MAC byte, so devices with different
// last bytes carry different data. A MAC ending in 0x01 gives 01, 02, 03 and so on; the cast wraps
// past 0xFF to 0x00.
devsim::SimulatedDevice simulated(std::array<std::uint8_t, 4> ip, std::array<std::uint8_t, 6> mac,
                                  std::array<std::uint8_t, 4> mask = {255, 255, 255, 0}) {
    devsim::SimulatedDevice device;
    device.ip = ip;
    device.mac = mac;
    device.mask = mask;
    for (std::size_t i = 0; i < device.deviceData.size(); ++i) {
        device.deviceData[i] = static_cast<std::uint8_t>(mac[5] + i);
    }
    return device;
}

// The first four bytes are fixed, so two of these MACs differ at most in their last two bytes. The
// check for repeated replies depends on exactly that: macEnding(0x00, 0x01) is listed as
// 00-80-92-01-00-01.
constexpr std::array<std::uint8_t, 6> macEnding(std::uint8_t b4, std::uint8_t b5) {
    return {0x00, 0x80, 0x92, 0x01, b4, b5};
}

using SearchTest = NetworkFixture;

TEST_F(SearchTest, NoDeviceGivesAnEmptyListAndNoMessage) {
    startDevices({});
    auto network = makeNetwork();
    int started = 0;
    int finished = 0;
    QObject::connect(network.get(), &discovery::NetworkInitialization::searchStarted,
                     [&] { ++started; });
    QObject::connect(network.get(), &discovery::NetworkInitialization::searchFinished,
                     [&] { ++finished; });
    searchToEnd(*network);
    // Both signals must come exactly once even though no reply arrives, since nothing but the end
    // of the collecting time closes this search.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(network->mode(), SearchMode::Idle);
    EXPECT_EQ(network->resultList().rowCount(), 0);
    EXPECT_TRUE(m_prompter.shown().empty());
    EXPECT_EQ(m_devices->searchRequestsReceived(), 1u);
}

// How a search ends for devices that answer in odd ways.
TEST_F(SearchTest, RepliesAreCheckedAndRepeatsDropped) {
    // The rows are in the order the finished list shows them and the messages in the order the
    // boxes came up; both are compared whole, so an extra row or box fails the case too.
    struct Case {
        const char* name;
        std::vector<devsim::SimulatedDevice> devices;
        devsim::UdpFaults faults;
        std::vector<std::string> rows;
        std::vector<std::string> messages;
    };
    const auto a = simulated({10, 0, 0, 1}, macEnding(0x00, 0x01));
    const auto b = simulated({10, 0, 0, 2}, macEnding(0x00, 0x02));
    // Same address as b, but the fourth MAC byte is 0x02 instead of 0x01. That is enough for a
    // device of its own, while bLastTwoDiffer, which departs from b only in bytes five and six,
    // counts as a repeat of b.
    const auto bOtherMac = simulated({10, 0, 0, 2}, {0x00, 0x80, 0x92, 0x02, 0x00, 0x02});
    const auto bLastTwoDiffer = simulated({10, 0, 0, 2}, macEnding(0x77, 0x88));
    const std::string rowA = "10.0.0.1 255.255.255.0 00-80-92-01-00-01";
    const std::string rowB = "10.0.0.2 255.255.255.0 00-80-92-01-00-02";
    // Devices a and b share their first four MAC bytes and are both listed, so the address takes
    // part in telling repeats apart. Where two MACs have one address, the later reply stands
    // above. Each wrong header gives a message of its own, but the empty datagram gives one for
    // the whole search. A 4-byte reply has a header and nothing else, so address, mask and MAC
    // read as zeros; the second device's reply then looks the same and is dropped, which leaves
    // one row.
    const Case cases[] = {
        {"plain", {a, b}, {}, {rowA, rowB}, {}},
        {"each reply twice", {a, b}, {.duplicateReplies = true}, {rowA, rowB}, {}},
        {"byte 1 non-zero", {a, b}, {.nonZeroByte1 = true}, {rowA, rowB}, {}},
        {"one address, two MACs",
         {b, bOtherMac},
         {},
         {"10.0.0.2 255.255.255.0 00-80-92-02-00-02", rowB},
         {}},
        {"MACs differ in their last two bytes only", {b, bLastTwoDiffer}, {}, {rowB}, {}},
        {"wrong header",
         {a, b},
         {.wrongHeader = true},
         {},
         {"Data Header Error", "Data Header Error"}},
        {"empty datagram",
         {a, b},
         {.emptyDatagram = true},
         {},
         {"Search Failure(Reception Error)"}},
        {"4-byte replies", {a, b}, {.shortReply = true}, {"0.0.0.0 0.0.0.0 00-00-00-00-00-00"}, {}},
        {"long replies", {a, b}, {.longReply = true}, {rowA, rowB}, {}},
        {"silent", {a, b}, {.silent = true}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the messages of the previous case would be counted in this one.
        m_prompter.clear();
        startDevices(c.devices, c.faults);
        // A new network for each case starts with an empty list, so no row can be left over from
        // the case before.
        auto network = makeNetwork();
        searchToEnd(*network);
        EXPECT_EQ(listRows(network->resultList()), c.rows);
        EXPECT_EQ(m_prompter.texts(), c.messages);
        for (const auto& shown : m_prompter.shown()) {
            EXPECT_EQ(shown.icon, PromptIcon::Warning);
        }
        EXPECT_EQ(network->mode(), SearchMode::Idle);
    }
}

// A message box serves events while it waits for its OK: replies that come meanwhile are
// listed, and each wrong header has its own message.
TEST_F(SearchTest, RepliesAreReceivedWhileADataHeaderErrorIsShown) {
    QByteArray wrongHeader = searchReply(deviceAt({10, 0, 0, 9}, 0x09));
    // Byte 2 of a valid search reply is 0x10; this one change is enough to have the whole datagram
    // refused.
    wrongHeader[2] = 0x11;
    ScriptedDevicePeer peer(deviceAt({10, 0, 0, 1}, 0x01));
    // Good and bad replies alternate, so a good one is waiting behind each bad one when its box
    // opens.
    peer.queueSearchReplies({wrongHeader, searchReply(deviceAt({10, 0, 0, 1}, 0x01)), wrongHeader,
                             searchReply(deviceAt({10, 0, 0, 2}, 0x02))});
    m_sendPort = peer.port();
    // The box must stay open long enough for the queued replies to be read while it is shown.
    m_messageBox.keepOpenFor(150ms);
    auto network = makeNetwork();
    // The -1 means that no row has come yet. Only the first deviceFound replaces it, so the second
    // row cannot change the number of messages noted.
    int messagesWhenFirstRowCame = -1;
    QObject::connect(network.get(), &discovery::NetworkInitialization::deviceFound, [&] {
        if (messagesWhenFirstRowCame < 0) {
            messagesWhenFirstRowCame = static_cast<int>(m_prompter.shown().size());
        }
    });
    searchToEnd(*network);
    EXPECT_EQ(m_prompter.texts(),
              (std::vector<std::string>{"Data Header Error", "Data Header Error"}));
    EXPECT_EQ(messagesWhenFirstRowCame, 1);  // it came while the first box was open
    EXPECT_EQ(listRows(network->resultList()),
              (std::vector<std::string>{"10.0.0.1 255.255.255.0 00-80-92-10-20-01",
                                        "10.0.0.2 255.255.255.0 00-80-92-10-20-02"}));
}

TEST_F(SearchTest, LongReplyIsStoredByItsFirst128Bytes) {
    const auto device = simulated({10, 0, 0, 1}, macEnding(0x00, 0x01));
    startDevices({device}, {.longReply = true});
    auto network = makeNetwork();
    searchToEnd(*network);
    ASSERT_EQ(network->table().count(), 1);
    // Layout of a stored reply: header in bytes 0 to 3, MAC in 4 to 9, address in 16 to 19, mask
    // in 20 to 23 and device data from 24. The initializer sets the bytes not named to zero, so
    // the gap at 10 to 15 must be zero in the table as well.
    std::array<std::uint8_t, 128> expected{0x05, 0x00, 0x10, 0x01};
    std::copy(device.mac.begin(), device.mac.end(), expected.begin() + 4);
    std::copy(device.ip.begin(), device.ip.end(), expected.begin() + 16);
    std::copy(device.mask.begin(), device.mask.end(), expected.begin() + 20);
    std::copy(device.deviceData.begin(), device.deviceData.end(), expected.begin() + 24);
    EXPECT_EQ(network->table().at(0).bytes, expected);
}

TEST_F(SearchTest, NewRowsGoOnTopWhileSearchingAndTheEndListsByKey) {
    // Arrival order: the device simulator sends its replies in this order.
    startDevices({
        simulated({10, 0, 0, 255}, macEnding(0, 1)),
        simulated({10, 0, 255, 255}, macEnding(0, 2)),
        simulated({10, 1, 0, 0}, macEnding(0, 3)),
        simulated({10, 0, 1, 0}, macEnding(0, 4)),
        simulated({192, 168, 0, 10}, macEnding(0, 5)),
    });
    // The longer collecting time leaves room to look at the list while the search is still
    // running.
    auto network = makeNetwork(2s);
    network->startSearch();
    ASSERT_TRUE(pollUntil([&] { return network->resultList().rowCount() == 5; }));
    // Guards the next check: had the search ended already, the list would be in its final order
    // and the comparison would say nothing about rows arriving.
    ASSERT_EQ(network->mode(), SearchMode::Searching);
    EXPECT_EQ(listRows(network->resultList()),
              (std::vector<std::string>{"192.168.0.10 255.255.255.0 00-80-92-01-00-05",
                                        "10.0.1.0 255.255.255.0 00-80-92-01-00-04",
                                        "10.1.0.0 255.255.255.0 00-80-92-01-00-03",
                                        "10.0.255.255 255.255.255.0 00-80-92-01-00-02",
                                        "10.0.0.255 255.255.255.0 00-80-92-01-00-01"}));
    ASSERT_TRUE(pollUntil([&] { return network->mode() == SearchMode::Idle; }));
    // Ascending key; 10.0.0.255 and 10.0.1.0 share a key and the later reply stands above.
    EXPECT_EQ(listRows(network->resultList()),
              (std::vector<std::string>{"10.0.1.0 255.255.255.0 00-80-92-01-00-04",
                                        "10.0.0.255 255.255.255.0 00-80-92-01-00-01",
                                        "10.1.0.0 255.255.255.0 00-80-92-01-00-03",
                                        "10.0.255.255 255.255.255.0 00-80-92-01-00-02",
                                        "192.168.0.10 255.255.255.0 00-80-92-01-00-05"}));
    // Selecting goes by the MAC text and must still reach the right table entry after the rows
    // have moved; a MAC that is not listed is refused.
    EXPECT_TRUE(network->selectByMacText("00-80-92-01-00-03"));
    EXPECT_EQ(network->table().selected().ipText(), "10.1.0.0");
    EXPECT_FALSE(network->selectByMacText("00-80-92-01-00-09"));
}

TEST_F(SearchTest, TableStopsAt256DevicesWithoutAMessage) {
    // 300 devices are more than the table holds. The surplus replies must neither add list rows
    // without a table entry nor open a box.
    startDevices(devsim::makeDevices(300));
    auto network = makeNetwork(1500ms);
    searchToEnd(*network);
    EXPECT_EQ(network->table().count(), discovery::kDeviceTableSize);
    EXPECT_EQ(network->resultList().rowCount(), discovery::kDeviceTableSize);
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(SearchTest, BusyReceivePortGivesCreateErrAndKeepsTheLastResults) {
    startDevices({simulated({10, 0, 0, 1}, macEnding(0, 1))});
    auto network = makeNetwork();
    searchToEnd(*network);
    ASSERT_EQ(network->table().count(), 1);

    // Takes the receive port between two searches and keeps it until the test ends, so the second
    // search cannot bind it.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, network->receivePort()));
    network->startSearch();
    // Checked right after startSearch without serving events: the failure is reported within the
    // call.
    EXPECT_EQ(m_prompter.shown(),
              (std::vector<Shown>{{"Create Err!!", PromptIcon::Warning, PromptButtons::Ok}}));
    EXPECT_EQ(network->mode(), SearchMode::Idle);
    // The bind fails before the earlier results are touched, so table and list both keep their
    // device.
    EXPECT_EQ(network->table().count(), 1);
    EXPECT_EQ(network->resultList().rowCount(), 1);
}

TEST_F(SearchTest, UnsentRequestEmptiesTheTableButKeepsTheList) {
    startDevices({simulated({10, 0, 0, 1}, macEnding(0, 1))});
    auto network = makeNetwork();
    searchToEnd(*network);
    network->setSendPort(0);  // the system refuses to send to port 0
    network->startSearch();
    EXPECT_EQ(m_prompter.texts(),
              (std::vector<std::string>{"Find Command Err rtn = -1, pszError = Invalid argument"}));
    EXPECT_EQ(network->mode(), SearchMode::Idle);
    // Here the search got further than with a busy port: the table is already emptied when sending
    // fails, but the old row is still listed.
    EXPECT_EQ(network->table().count(), 0);
    EXPECT_EQ(network->resultList().rowCount(), 1);
    // The list still leads to the device's slot, which emptying the table keeps.
    EXPECT_TRUE(network->selectByMacText("00-80-92-01-00-01"));
}

TEST_F(SearchTest, ChangedPortsApplyFromTheNextSearch) {
    startDevices({simulated({10, 0, 0, 1}, macEnding(0, 1))});
    devsim::UdpDeviceOptions otherOptions;
    // Port 0 lets the system choose a free port, which port() then tells.
    otherOptions.listenPort = 0;
    otherOptions.devices = {simulated({10, 0, 0, 2}, macEnding(0, 2))};
    devsim::UdpDevice otherDevices(otherOptions);

    auto network = makeNetwork();
    searchToEnd(*network);
    EXPECT_EQ(listRows(network->resultList()),
              (std::vector<std::string>{"10.0.0.1 255.255.255.0 00-80-92-01-00-01"}));

    // Both ports change on a network that has already searched; the first device set keeps
    // running, so its row would come back if the old send port were still used.
    network->setSendPort(otherDevices.port());
    network->setReceivePort(freeUdpPort());
    searchToEnd(*network);
    EXPECT_EQ(listRows(network->resultList()),
              (std::vector<std::string>{"10.0.0.2 255.255.255.0 00-80-92-01-00-02"}));
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(SearchTest, SecondSearchWhileCollectingIsIgnored) {
    startDevices({simulated({10, 0, 0, 1}, macEnding(0, 1))});
    // The collecting time must outlast both calls below, or the second would start a search of its
    // own.
    auto network = makeNetwork(1s);
    network->startSearch();
    network->startSearch();
    ASSERT_TRUE(pollUntil([&] { return network->mode() == SearchMode::Idle; }));
    // The device side counts the requests, which shows that the second call sent nothing, beyond
    // leaving the mode alone.
    EXPECT_EQ(m_devices->searchRequestsReceived(), 1u);
    EXPECT_TRUE(m_prompter.shown().empty());
}

}  // namespace
}  // namespace rx5::test
