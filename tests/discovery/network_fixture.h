#pragma once

#include <QByteArray>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "devsim/udp_device.h"
#include "settings_utility/discovery/network_initialization.h"
#include "tests/support/scripted_prompter.h"

namespace rx5::test {

using namespace std::chrono_literals;

// Stands for a message box: records the message, then keeps serving events for a while before
// it returns, as a modal box does while it waits for its OK (not at all unless asked).
class ModalPrompter final : public Prompter {
public:
    explicit ModalPrompter(ScriptedPrompter& record) : m_record(record) {}
    void keepOpenFor(std::chrono::milliseconds duration) { m_openFor = duration; }
    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;

private:
    ScriptedPrompter& m_record;
    std::chrono::milliseconds m_openFor{0};
};

// Runs the discovery core against devices on loopback: requests go to the loopback broadcast
// address, replies come back to a receive port of the test's own.
class NetworkFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kShortSearch = 400ms;

    void startDevices(std::vector<devsim::SimulatedDevice> devices, devsim::UdpFaults faults = {});
    std::unique_ptr<discovery::NetworkInitialization> makeNetwork(
        std::chrono::milliseconds searchDuration = kShortSearch);

    // Starts a search and serves events until it has ended (bounded).
    void searchToEnd(discovery::NetworkInitialization& network);
    // Serves events for a while, for what must not happen.
    static void serveEvents(std::chrono::milliseconds duration);

    static std::vector<std::string> listRows(discovery::ResultListModel& list);

    ScriptedPrompter m_prompter;
    ModalPrompter m_messageBox{m_prompter};  // the prompter of the networks made here
    std::unique_ptr<devsim::UdpDevice> m_devices;
    std::uint16_t m_sendPort = 0;
    // How long the networks made next wait for a setting's reply, how many requests their
    // searches send, and the cards they know.
    std::chrono::milliseconds m_settingReplyWait = discovery::kSettingReplyWait;
    int m_searchRequests = 1;
    discovery::NetworkCardSource m_networkCards = discovery::systemNetworkCards;
};

// A device under the test's full control, on the test's own thread: it answers a search with
// one reply for the device it stands for (or with the queued search replies) and a setting
// with the queued datagrams.
class ScriptedDevicePeer final {
public:
    explicit ScriptedDevicePeer(const discovery::DeviceInfo& device);
    std::uint16_t port() const { return m_socket.localPort(); }
    void queueSearchReplies(std::vector<QByteArray> replies) {
        m_searchReplies = std::move(replies);
    }
    void queueSettingReplies(std::vector<QByteArray> replies) {
        m_settingReplies = std::move(replies);
    }
    const std::vector<QByteArray>& settingsReceived() const { return m_settingsReceived; }

private:
    void onReadyRead();

    QUdpSocket m_socket;
    discovery::DeviceInfo m_device;
    std::vector<QByteArray> m_searchReplies;
    std::vector<QByteArray> m_settingReplies;
    std::vector<QByteArray> m_settingsReceived;
};

// The datagram a device answers a search with.
QByteArray searchReply(const discovery::DeviceInfo& device);
QByteArray settingReply(std::uint8_t result, std::uint8_t byte1 = 0x00, int size = 16);

}  // namespace rx5::test
