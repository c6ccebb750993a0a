/*
 * Sends address settings to simulated or scripted devices and checks the outcome reported, the
 * message shown, the bytes sent and what the device table holds afterwards. The order of calls is
 * fixed: a search lists the devices, one is selected by its MAC, acceptSettingEntry checks and
 * keeps the entry, and startSetting sends it. The reply, or its absence, then comes back through
 * settingReplyReported and a message box. The table takes the new address only once the device has
 * confirmed it, while the list keeps showing the former one until the next search.
 */
#include <gtest/gtest.h>

#include "common/address_text.h"
#include "tests/discovery/device_builders.h"
#include "tests/discovery/network_fixture.h"

namespace rx5::test {
namespace {

using discovery::SettingOutcome;
using discovery::SettingStart;
using Shown = ScriptedPrompter::Shown;

// Differs from the addresses and masks the devices start with, so a setting that took effect can
// be told from one that did not.
const discovery::SettingEntry kNewAddress{{10, 0, 0, 50}, {255, 255, 0, 0}};

// Adds the two steps most setting tests share: getting a device selected, and sending the accepted
// entry while collecting its outcome.
class SettingTest : public NetworkFixture {
protected:
    // Finds the simulated devices and selects the first device of the list.
    std::unique_ptr<discovery::NetworkInitialization> searchAndSelect() {
        auto network = makeNetwork();
        searchToEnd(*network);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_GT(network->resultList().rowCount(), 0);
        EXPECT_TRUE(network->selectByMacText(network->resultList().row(0)[2]));
        // Tests compare the whole list of messages, so whatever the search showed is dropped here.
        m_prompter.clear();
        return network;
    }

    // Gives the last outcome reported, or nothing if none came before the wait ran out. A later
    // report replaces an earlier one, so a test that expects the first reply's outcome also shows
    // that the second was not reported. The entry must have been accepted before, since the send
    // is expected to go out.
    std::optional<SettingOutcome> sendAndWait(discovery::NetworkInitialization& network) {
        std::optional<SettingOutcome> outcome;
        QObject::connect(&network, &discovery::NetworkInitialization::settingReplyReported,
                         [&outcome](SettingOutcome reported) { outcome = reported; });
        EXPECT_EQ(network.startSetting(), SettingStart::Sent);
        waitUntil([&] { return outcome.has_value(); });
        serveEvents(100ms);  // a second reply, if any, is served too
        return outcome;
    }
};

TEST_F(SettingTest, DeviceTakesTheNewAddressAndTheDatagramCarriesItsData) {
    devsim::SimulatedDevice device;
    device.mac = {0x00, 0x80, 0x92, 0xAA, 0xBB, 0xCC};
    device.ip = {10, 0, 0, 7};
    device.mask = {255, 255, 255, 0};
    for (std::size_t i = 0; i < device.deviceData.size(); ++i) {
        device.deviceData[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    device.loginId = "vyx-user";
    device.password = "qmr-tulvex";
    startDevices({device});
    auto network = searchAndSelect();

    // An empty optional means the entry was accepted; a refusal would return its message text.
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "vyx-user", "qmr-tulvex"), std::nullopt);
    EXPECT_EQ(sendAndWait(*network), SettingOutcome::Completed);
    EXPECT_EQ(
        m_prompter.shown(),
        (std::vector<Shown>{{"Settings Completed", PromptIcon::Information, PromptButtons::Ok}}));

    const auto received = m_devices->receivedSettings();
    ASSERT_EQ(received.size(), 1u);
    // Layout of the setting datagram: header 05 00 00 02, MAC at byte 4, login at 16, password at
    // 32, address and mask at 48 to 55, then the device data from 56. The 8-character login fills
    // bytes 16 to 23 and zeros must follow up to 31. The device data goes back unchanged but
    // moves, as a search reply has it from byte 24; more than 72 bytes of it would not fit behind
    // byte 56.
    std::vector<std::uint8_t> expected(128, 0);
    expected[0] = 0x05;
    expected[3] = 0x02;
    std::copy(device.mac.begin(), device.mac.end(), expected.begin() + 4);
    const std::string login = "vyx-user";
    const std::string password = "qmr-tulvex";
    std::copy(login.begin(), login.end(), expected.begin() + 16);
    std::copy(password.begin(), password.end(), expected.begin() + 32);
    const std::uint8_t address[] = {10, 0, 0, 50, 255, 255, 0, 0};
    std::copy(std::begin(address), std::end(address), expected.begin() + 48);
    std::copy(device.deviceData.begin(), device.deviceData.end(), expected.begin() + 56);
    EXPECT_EQ(received[0], expected);

    EXPECT_EQ(m_devices->devices()[0].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 50}));
    // The list keeps the former address until the next search; the table has the new one.
    EXPECT_EQ(network->resultList().row(0)[0], "10.0.0.7");
    EXPECT_EQ(network->table().selected().ipText(), "10.0.0.50");
    // A completed setting does not bring the mode back to Idle.
    EXPECT_EQ(network->mode(), discovery::SearchMode::Setting);
}

TEST_F(SettingTest, DeviceRefusalsAreReportedWithTheirMessages) {
    struct Case {
        const char* name;
        std::string password;
        bool busy;
        SettingOutcome outcome;
        const char* message;
    };
    // The busy case uses the right password, so that being busy is the only reason left for the
    // refusal.
    const Case cases[] = {
        {"wrong password", "guess", false, SettingOutcome::WrongLogin,
         "Settings Failure : Please Check ID and Password"},
        {"busy", "qmr-tulvex", true, SettingOutcome::Busy, "Settings Failure : Communicating"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A busy device still answers the search; only the setting is refused.
        startDevices(devsim::makeDevices(1), {.busy = c.busy});
        auto network = searchAndSelect();
        ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "vyx-user", c.password), std::nullopt);
        EXPECT_EQ(sendAndWait(*network), c.outcome);
        EXPECT_EQ(m_prompter.shown(),
                  (std::vector<Shown>{{c.message, PromptIcon::Warning, PromptButtons::Ok}}));
        // A refusal must leave the device's own address alone, whatever was reported to the user.
        EXPECT_NE(m_devices->devices()[0].ip, kNewAddress.ip);
    }
}

TEST_F(SettingTest, OnlyTheFirstReplyIsJudgedByItsFirst16Bytes) {
    struct Case {
        const char* name;
        std::vector<QByteArray> replies;
        std::optional<SettingOutcome> outcome;
        std::vector<std::string> messages;
    };
    QByteArray wrongCommand = settingReply(0x00);
    // Byte 3 is 0x02 in a setting and 0x01 in a search reply, so this reply answers the wrong
    // command.
    wrongCommand[3] = 0x01;
    // The result byte picks the outcome: 0x00 is completed, 0xFE busy, 0xFF a wrong login, and
    // 0x01 stands for a value without a meaning of its own. Neither a set byte 1 nor a length of
    // 40 changes the judgement. In the case with two replies the success behind the refusal must
    // stay unreported, or the outcome would turn into Completed.
    const Case cases[] = {
        {"done", {settingReply(0x00)}, SettingOutcome::Completed, {"Settings Completed"}},
        {"other result",
         {settingReply(0x01)},
         SettingOutcome::ResultError,
         {"Settings Result Error"}},
        {"byte 1 set, 40 bytes long",
         {settingReply(0xFE, 0x77, 40)},
         SettingOutcome::Busy,
         {"Settings Failure : Communicating"}},
        {"second reply not reported",
         {settingReply(0xFF), settingReply(0x00)},
         SettingOutcome::WrongLogin,
         {"Settings Failure : Please Check ID and Password"}},
        {"wrong header", {wrongCommand}, SettingOutcome::HeaderError, {"Data Header Error"}},
        {"empty",
         {QByteArray()},
         SettingOutcome::EmptyReply,
         {"Settings Failure(Reception Size 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevicePeer peer(deviceAt({10, 0, 0, 7}, 0x42));
        // The peer also answers the search that comes first, so the setting replies wait in the
        // queue until a setting arrives.
        peer.queueSettingReplies(c.replies);
        m_sendPort = peer.port();
        auto network = searchAndSelect();
        // Empty login and password pass the entry check; the peer's replies are scripted and do
        // not depend on them.
        ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "", ""), std::nullopt);
        EXPECT_EQ(sendAndWait(*network), c.outcome);
        EXPECT_EQ(m_prompter.texts(), c.messages);
        // One datagram for each setting: neither a bad reply nor an empty one makes it go out
        // again.
        EXPECT_EQ(peer.settingsReceived().size(), 1u);
    }
}

// While the box of a wrong header is open the socket is still served: the device's real
// reply right behind it is reported too.
TEST_F(SettingTest, AReplyIsReceivedWhileADataHeaderErrorIsShown) {
    QByteArray wrongCommand = settingReply(0x00);
    wrongCommand[3] = 0x01;
    ScriptedDevicePeer peer(deviceAt({10, 0, 0, 7}, 0x42));
    peer.queueSettingReplies({wrongCommand, settingReply(0x00)});
    m_sendPort = peer.port();
    auto network = searchAndSelect();
    // Set after the search, so the delay applies only to the boxes of the setting.
    m_messageBox.keepOpenFor(150ms);
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "", ""), std::nullopt);
    // The order matters here, so the outcomes are collected. An outcome is reported once its box
    // has closed: the second box opens inside the first one's wait, which makes the outcomes come
    // in the reverse order of the messages.
    std::vector<SettingOutcome> outcomes;
    QObject::connect(network.get(), &discovery::NetworkInitialization::settingReplyReported,
                     [&](SettingOutcome reported) { outcomes.push_back(reported); });
    ASSERT_EQ(network->startSetting(), SettingStart::Sent);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(m_prompter.texts(),
              (std::vector<std::string>{"Data Header Error", "Settings Completed"}));
    // The box shown last is closed first.
    EXPECT_EQ(outcomes, (std::vector<SettingOutcome>{SettingOutcome::Completed,
                                                     SettingOutcome::HeaderError}));
}

// The table takes an address only from a device that confirmed it: one refused with a wrong
// password neither blocks another device from that address nor keeps its own real one free.
TEST_F(SettingTest, TheTableTakesOnlyAnAddressTheDeviceConfirmed) {
    // The device of row 0 tries for the wanted address and fails, row 1 gets it in the end, and
    // row 2 checks which addresses count as taken.
    startDevices(devsim::makeDevices(3));
    auto network = searchAndSelect();
    ASSERT_EQ(network->resultList().rowCount(), 3);
    const auto macOf = [&](int row) { return network->resultList().row(row)[2]; };
    // Kept from the start, as the checks below compare the table against the address the device
    // had before any setting.
    const auto firstAddress = parseIpv4(network->resultList().row(0)[0]).value();
    const discovery::SettingEntry wanted{{10, 1, 1, 50}, {255, 255, 255, 0}};

    ASSERT_EQ(network->acceptSettingEntry(wanted, "vyx-user", "guess"), std::nullopt);
    EXPECT_EQ(sendAndWait(*network), SettingOutcome::WrongLogin);
    EXPECT_EQ(network->table().selected().ipText(), formatIpv4(firstAddress));

    // The second way to stay unconfirmed: the device receives the setting but says nothing.
    m_devices->setFaults({.silent = true});
    ASSERT_EQ(network->acceptSettingEntry(wanted, "vyx-user", "qmr-tulvex"), std::nullopt);
    ASSERT_EQ(network->startSetting(), SettingStart::Sent);
    // The device counts the refused setting as well, so the silent one is the second.
    ASSERT_TRUE(waitUntil([&] { return m_devices->receivedSettings().size() == 2; }));
    EXPECT_EQ(network->table().selected().ipText(), formatIpv4(firstAddress));
    m_devices->setFaults({});

    m_prompter.clear();
    ASSERT_TRUE(network->selectByMacText(macOf(1)));
    // Neither attempt of row 0 has reserved the address, so another device's entry passes.
    EXPECT_EQ(network->acceptSettingEntry(wanted, "vyx-user", "qmr-tulvex"), std::nullopt);
    ASSERT_TRUE(network->selectByMacText(macOf(2)));
    // The other half of the rule: row 0 still has its first address, so row 2 may not take it.
    EXPECT_EQ(network->acceptSettingEntry({firstAddress, wanted.mask}, "vyx-user", "qmr-tulvex"),
              discovery::kSameIpExists);

    // Confirmed, the address is the device's: no other device may take it now.
    ASSERT_TRUE(network->selectByMacText(macOf(1)));
    // Row 2 was selected in between, so the entry is checked again for row 1 before it is sent.
    ASSERT_EQ(network->acceptSettingEntry(wanted, "vyx-user", "qmr-tulvex"), std::nullopt);
    EXPECT_EQ(sendAndWait(*network), SettingOutcome::Completed);
    EXPECT_EQ(network->table().selected().ipText(), "10.1.1.50");
    ASSERT_TRUE(network->selectByMacText(macOf(2)));
    EXPECT_EQ(network->acceptSettingEntry(wanted, "vyx-user", "qmr-tulvex"),
              discovery::kSameIpExists);
}

TEST_F(SettingTest, FailedCheckSendsNothingAndKeepsTheDevice) {
    startDevices(devsim::makeDevices(2));
    auto network = searchAndSelect();
    // A copy of the whole stored reply, so a change to any byte of it is noticed, not just one to
    // the address.
    const auto before = network->table().selected().bytes;
    const auto otherIp = network->resultList().row(1)[0];
    const auto otherAddress = parseIpv4(otherIp).value();
    // Row 0 is selected and asks for the address of row 1, a clash within the list.
    EXPECT_EQ(network->acceptSettingEntry({otherAddress, {255, 255, 255, 0}}, "a", "b"),
              discovery::kSameIpExists);
    EXPECT_EQ(m_prompter.shown(), (std::vector<Shown>{{"The same IP address already exists.",
                                                       PromptIcon::Warning, PromptButtons::Ok}}));
    EXPECT_EQ(network->table().selected().bytes, before);
}

TEST_F(SettingTest, LoginGoesOutAsCp932AndUnstorableTextIsRefused) {
    startDevices(devsim::makeDevices(1));
    auto network = searchAndSelect();
    const auto before = network->table().selected().bytes;
    // Each text ends in a UTF-8 character that CP932 has no code for. The entry is refused as a
    // whole rather than sent with a substitute, and login and password have separate messages.
    EXPECT_EQ(network->acceptSettingEntry(kNewAddress, "id\xF0\x9F\x98\x80", "pw"),
              discovery::kLoginIdNotStorable);
    EXPECT_EQ(network->acceptSettingEntry(kNewAddress, "id", "\xEA\xB0\x80"),
              discovery::kPasswordNotStorable);
    EXPECT_EQ(m_prompter.texts(),
              (std::vector<std::string>{std::string(discovery::kLoginIdNotStorable),
                                        std::string(discovery::kPasswordNotStorable)}));
    EXPECT_EQ(network->table().selected().bytes, before);

    // "ユーザー" is 4 characters, 8 bytes in CP932.
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress,
                                          "\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC", "pw"),
              std::nullopt);
    // The comparison runs to the terminating zero, so the buffer must end right after the 8 bytes.
    // A second byte can lie in the ASCII range, such as 0x5B here, which is why the text cannot be
    // handled byte by byte.
    EXPECT_STREQ(network->loginBuffers().loginId.data(), "\x83\x86\x81\x5B\x83\x55\x81\x5B");
}

TEST_F(SettingTest, RefusedWhileSearchingAndASilentDeviceDoesNotBlockTheNextSearch) {
    startDevices(devsim::makeDevices(1));
    auto network = searchAndSelect();
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "vyx-user", "qmr-tulvex"), std::nullopt);

    // The entry was accepted beforehand, so the refusal below can only come from the running
    // search.
    network->startSearch();
    EXPECT_EQ(network->startSetting(), SettingStart::Refused);
    ASSERT_TRUE(waitUntil([&] { return network->mode() == discovery::SearchMode::Idle; }));
    EXPECT_TRUE(m_devices->receivedSettings().empty());

    m_devices->setFaults({.silent = true});
    // The search has listed the devices anew, so the device is selected and its entry checked
    // again.
    ASSERT_TRUE(network->selectByMacText(network->resultList().row(0)[2]));
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "vyx-user", "qmr-tulvex"), std::nullopt);
    EXPECT_EQ(network->startSetting(), SettingStart::Sent);
    // Gives a wrongly reported result time to show up before the test goes on.
    serveEvents(200ms);
    ASSERT_TRUE(waitUntil([&] { return m_devices->receivedSettings().size() == 1; }));

    m_devices->setFaults({});
    // The setting is still unanswered at this point; the search must start all the same, use the
    // receive port and end without a message.
    searchToEnd(*network);
    EXPECT_EQ(network->resultList().rowCount(), 1);
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(SettingTest, ADeviceThatNeverAnswersIsReportedAfterTheWaitAndFreesThePort) {
    // Must be set before searchAndSelect makes the network. It shortens the wait for the test,
    // while the message text is fixed and still speaks of 10 seconds.
    m_settingReplyWait = 300ms;
    startDevices(devsim::makeDevices(1));
    auto network = searchAndSelect();

    // An answered setting: the wait ends with the answer and nothing more is said later.
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "vyx-user", "qmr-tulvex"), std::nullopt);
    EXPECT_EQ(sendAndWait(*network), SettingOutcome::Completed);
    // Twice the wait, 600 ms: a timer left running after the answer would have fired by then.
    serveEvents(2 * m_settingReplyWait);
    EXPECT_EQ(m_prompter.texts(), std::vector<std::string>{"Settings Completed"});
    m_prompter.clear();

    m_devices->setFaults({.silent = true});
    // The device already has this address from the first setting. Its own address does not count
    // as a clash, so the entry passes.
    ASSERT_EQ(network->acceptSettingEntry(kNewAddress, "vyx-user", "qmr-tulvex"), std::nullopt);
    // Silence is reported through the same signal as a reply, so the same helper can wait for it.
    EXPECT_EQ(sendAndWait(*network), SettingOutcome::NoAnswer);
    EXPECT_EQ(m_prompter.shown(),
              (std::vector<Shown>{{"The device did not answer the setting within 10 seconds.",
                                   PromptIcon::Warning, PromptButtons::Ok}}));
    EXPECT_EQ(m_devices->receivedSettings().size(), 2u);

    // The receive port is free: a program of the user's choice can take it, and so can the next
    // search once the device answers again.
    {
        // The block closes this socket before the search below needs the port.
        QUdpSocket other;
        EXPECT_TRUE(other.bind(QHostAddress::AnyIPv4, network->receivePort()));
    }
    m_devices->setFaults({});
    searchToEnd(*network);
    EXPECT_EQ(network->resultList().rowCount(), 1);
    // Still only the message about the missing answer; the search has added none.
    EXPECT_EQ(m_prompter.shown().size(), 1u);
}

}  // namespace
}  // namespace rx5::test
