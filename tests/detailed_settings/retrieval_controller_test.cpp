/*
 * Drives the controller of the retrieval page against a recording view, scripted device answers
 * and a test folder. getSettings() checks the typed fields and starts a worker; the worker leaves
 * its outcome on the session's board, and timerTick() picks it up and updates the view. Tests
 * therefore tick until the poll timer stops, or hold a request to look at the page in the middle
 * of a read. Setting.txt, history.log and the SettingH_ files carry state from step to step, so
 * the order of writing, removing and choosing them matters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "settings_utility/detailed_settings/login_history.h"
#include "settings_utility/detailed_settings/retrieval_controller.h"
#include "tests/detailed_settings/session_fixture.h"
#include "tests/support/poll_until.h"

namespace rx5::test {
namespace {

using namespace detailed;

// The parameter request up to its path. A read sends the probe for vyxparam_c.txt first, so this
// one is the second call.
constexpr const char* kRead = "GET /B/vyxparamRX5.txt";

// The page as the controller sees it: what it was last told to show.
class RecordingPage final : public RetrievalView {
public:
    ConnectionFields connectionFields() const override { return typed; }
    // Copies what is shown into the typed fields, as a real form would, so that a later
    // getSettings() reads the values the controller filled in.
    void showConnectionFields(const ConnectionFields& fields) override {
        shownFields = fields;
        typed.domain = fields.domain;
        typed.loginId = fields.loginId;
        typed.password = fields.password;
        typed.port = fields.port;
        // No value means that the field is left alone: showing {true, "dev.example", nullopt, ...}
        // sets the domain text and keeps the address typed before.
        if (fields.domainText) {
            typed.domainText = fields.domainText;
        }
        if (fields.addressText) {
            typed.addressText = fields.addressText;
        }
    }
    void showSettingsRows(const std::vector<SettingsRow>& shown) override { rows = shown; }
    void showLoginHistory(const std::vector<std::string>& hosts,
                          std::optional<std::size_t> selected) override {
        historyHosts = hosts;
        historySelected = selected;
    }
    void setLoginHistoryEnabled(bool enabled) override { historyEnabled = enabled; }
    void showSettingsHistory(const std::vector<std::string>& entries) override {
        settingsHistory = entries;
        ++settingsHistoryFills;
    }
    void setStatusText(std::string_view text) override { status = text; }
    void showGetSettings(bool visible, bool enabled) override {
        getVisible = visible;
        getEnabled = enabled;
    }
    void showCancel(bool visible) override { cancelVisible = visible; }
    void startResultPoll() override { timerRunning = true; }
    void stopResultPoll() override { timerRunning = false; }
    void runEditor(const ParamValues& values) override { editorValues.push_back(values); }

    // The resting state that a read must return to however it ends. The rows are not part of it,
    // because they differ between success and failure.
    bool idle() const {
        return status.empty() && getVisible && getEnabled && !cancelVisible && !timerRunning;
    }

    // The login matches the one in deviceValues(). The worker compares the two, so a read with
    // other values here would be refused.
    ConnectionFields typed{false, "", "192.168.1.20", "admin", "secret", "80"};
    std::optional<ConnectionFields> shownFields;
    std::vector<SettingsRow> rows;
    std::vector<std::string> historyHosts;
    std::optional<std::size_t> historySelected;
    bool historyEnabled = false;
    std::vector<std::string> settingsHistory;
    // Counts the calls, since filling the list again with the same entries would leave no other
    // trace.
    int settingsHistoryFills = 0;
    std::string status;
    bool getVisible = true;
    bool getEnabled = true;
    bool cancelVisible = false;
    bool timerRunning = false;
    std::vector<ParamValues> editorValues;
};

class RetrievalControllerTest : public SessionFixture {
protected:
    RetrievalControllerTest() : m_page(std::make_unique<RetrievalController>(m_session, m_view)) {}

    // Presses "Get Settings" and ticks the page timer until the page is idle (bounded).
    void readToEnd() {
        m_page->getSettings();
        // The worker runs on its own thread, so the loop gives it time between ticks. It gives up
        // after 500 ticks of 5 ms, at least 2.5 seconds, and the check below then fails instead of
        // hanging.
        for (int tick = 0; tick < 500 && m_view.timerRunning; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_page->timerTick();
        }
        EXPECT_FALSE(m_view.timerRunning);
    }

    // Scripts the parameter request alone; the probe keeps the fixture's own answer, which lets
    // the read go on. The text in before precedes the parameter lines in the same body.
    void answerWithDevice(const ParamValues& values, const std::string& before = "") {
        m_http.answer(kRead, {0, okResponse(before + parameterText(values))});
    }

    // Takes the records oldest first: the last one added is the newest login, which the page lists
    // at the top. A failed ASSERT leaves this helper but not the calling test.
    void writeHistory(const std::vector<LoginRecord>& records) {
        LoginHistory history;
        for (const auto& record : records) {
            history.add(record);
        }
        ASSERT_TRUE(history.write(m_folder.file("history.log")));
    }

    // Declared ahead of m_page, so the view exists when the controller is built with it and is
    // destroyed after it.
    RecordingPage m_view;
    std::unique_ptr<RetrievalController> m_page;
};

TEST_F(RetrievalControllerTest, InitialisationTakesTheNewestLogin) {
    writeHistory({{"10.0.0.1", "a", "pa", 80}, {"dev.example", "b", "pb", 8080}});
    // The entry comes from the file name, with underscores turned into dots: SettingH_10_0_0_1.txt
    // is listed as 10.0.0.1. Listing does not need valid parameter text inside.
    m_folder.write("SettingH_10_0_0_1.txt", "x");
    m_page->initialize();
    EXPECT_TRUE(m_view.historyEnabled);
    EXPECT_EQ(m_view.historyHosts, (std::vector<std::string>{"dev.example", "10.0.0.1"}));
    EXPECT_EQ(m_view.historySelected, 0u);
    EXPECT_EQ(m_view.settingsHistory, std::vector<std::string>{"10.0.0.1"});
    const Recipient& recipient = m_session.recipient;
    EXPECT_EQ(recipient.host, "dev.example");
    EXPECT_EQ(recipient.loginId, "b");
    EXPECT_EQ(recipient.password, "pb");
    EXPECT_EQ(recipient.port, 8080);

    m_page->pageShown();
    EXPECT_EQ(m_view.shownFields,
              (ConnectionFields{true, "dev.example", std::nullopt, "b", "pb", "8080"}));
}

TEST_F(RetrievalControllerTest, WithTheHistoryOffNothingIsReadOrKept) {
    // The switch covers both directions: initialisation and opening the list show nothing from the
    // file, and a successful read adds no record to it.
    m_settings.loginHistory = false;
    writeHistory({{"10.0.0.1", "a", "pa", 80}});
    m_page->initialize();
    EXPECT_FALSE(m_view.historyEnabled);
    EXPECT_TRUE(m_view.historyHosts.empty());
    EXPECT_TRUE(m_session.recipient.host.empty());
    m_page->loginHistoryOpened();
    EXPECT_TRUE(m_view.historyHosts.empty());

    const std::string before = m_folder.read("history.log");
    answerWithDevice(deviceValues());
    readToEnd();
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    EXPECT_EQ(m_folder.read("history.log"), before);
    EXPECT_TRUE(m_view.historyHosts.empty());
}

TEST_F(RetrievalControllerTest, PageShownShowsTheRecipient) {
    struct Case {
        Recipient recipient;
        ConnectionFields fields;
        std::uint16_t port;
    };
    const Case cases[] = {
        {{}, {false, std::nullopt, "0.0.0.0", "", "", "80"}, 80},
        {{"192.168.0.10", "id", "pw", 8080, true},
         {false, std::nullopt, "192.168.0.10", "id", "pw", "8080"},
         8080},
        {{"dev.example", "id", "", 0, false},
         {true, "dev.example", std::nullopt, "id", "", "80"},
         80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient.host);
        m_session.recipient = c.recipient;
        m_page->pageShown();
        EXPECT_EQ(m_view.shownFields, c.fields);
        EXPECT_EQ(m_session.recipient.isDomain, c.fields.domain);
        EXPECT_EQ(m_session.recipient.port, c.port);
    }
}

// The order is host, login ID, password, port, and a value is stored in the recipient as soon as
// it passes. A failure thus leaves a mix: with port "0" the new host and login are in place while
// the port is still 99.
TEST_F(RetrievalControllerTest, GetSettingsChecksTheFieldsInOrder) {
    struct Case {
        const char* name;
        ConnectionFields typed;
        std::string message;
        Recipient after;  // what passed its check before the failure
    };
    const Recipient before{"old", "old-id", "old-pw", 99, false};
    const std::string domain72(72, 'd');
    // Login lengths count in the device's encoding, not in the UTF-8 that is typed: eight kana are
    // 24 bytes as typed but 16 when converted, one over the limit of 15.
    const Case cases[] = {
        {"domain of 73 bytes",
         {true, std::string(73, 'd'), "1.2.3.4", "id", "pw", "80"},
         "Too many characters in Domain",
         before},
        {"address text of 17 bytes",
         {false, "", "192.168.100.100.1", "id", "pw", "80"},
         "Too many characters in IP Address",
         before},
        {"login ID of 16 bytes (8 double-byte characters)",
         {true, domain72, "", "あいうえおかきく", "pw", "80"},
         "Too many characters in Login ID",
         {domain72, "old-id", "old-pw", 99, false}},
        {"login ID the device cannot store",
         {false, "", "10.0.0.1", "a😀", "pw", "80"},
         "The Login ID contains a character that the device cannot store.",
         {"10.0.0.1", "old-id", "old-pw", 99, false}},
        {"password of 16 bytes",
         {false, "", "10.0.0.1", "id", "0123456789abcdef", "80"},
         "Too many characters in Password",
         {"10.0.0.1", "id", "old-pw", 99, false}},
        {"port empty",
         {false, "", "10.0.0.1", "id", "pw", ""},
         "Port Number Error",
         {"10.0.0.1", "id", "pw", 99, false}},
        {"port 0",
         {false, "", "10.0.0.1", "id", "pw", "0"},
         "Port Number Error",
         {"10.0.0.1", "id", "pw", 99, false}},
        {"port 65536",
         {false, "", "10.0.0.1", "id", "pw", "65536"},
         "Port Number Error",
         {"10.0.0.1", "id", "pw", 99, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompter->clear();
        m_session.recipient = before;
        m_view.typed = c.typed;
        m_page->getSettings();
        EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_session.recipient.host, c.after.host);
        EXPECT_EQ(m_session.recipient.loginId, c.after.loginId);
        EXPECT_EQ(m_session.recipient.password, c.after.password);
        EXPECT_EQ(m_session.recipient.port, c.after.port);
        EXPECT_TRUE(m_view.idle());
        EXPECT_TRUE(m_http.calls().empty());
    }
    // The limits themselves pass: a 72-byte domain, 15-byte login values, port 65535.
    m_prompter->clear();
    // The login ID has six kana and one letter: 19 bytes as typed, 13 once converted. It would
    // fail if the typed bytes were counted.
    m_view.typed = {true, domain72, "", "あいうえおかa", "0123456789abcde", "65535"};
    // Holding the probe keeps the worker waiting, so the page can be examined while its read is
    // certain not to have finished.
    m_http.hold("GET /B/vyxparam_c.txt");
    m_page->getSettings();
    EXPECT_TRUE(m_prompter->texts().empty());
    EXPECT_TRUE(m_view.timerRunning);
    EXPECT_EQ(m_view.status, "Please Wait");
    EXPECT_EQ(m_session.recipient.port, 65535);
    m_page->cancel();
    m_http.release();
    // A key of 0 marks a free slot. Waiting for it makes sure that the cancelled worker has
    // finished with the session before the test ends.
    ASSERT_TRUE(pollUntil([&] { return m_session.board->table.slot(0).key.load() == 0; }));
    // The recipient keeps the login ID in Shift_JIS, the form the device gets. The literal is
    // split before the last letter because "a" is a hex digit and would otherwise be read as part
    // of the escape \xa9.
    EXPECT_EQ(m_session.recipient.loginId,
              "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9"
              "a");
}

TEST_F(RetrievalControllerTest, ASuccessfulReadListsTheRowsInFileOrderAndKeepsTheLogin) {
    writeHistory({{"10.0.0.1", "a", "pa", 80}});
    m_page->initialize();
    m_prompter->clear();
    auto values = deviceValues();
    values[kWlanGroupId] = "Main Office";
    // A device may list its keys in another order and add lines of its own.
    std::swap(values[kIpNetMask], values[kGatewayAddr]);
    answerWithDevice(values, "version=1\r\n");
    m_view.typed = {false, "", "192.168.1.20", "admin", "secret", "8080"};
    readToEnd();

    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    EXPECT_EQ(m_prompter->shown().front().icon, PromptIcon::Information);
    EXPECT_TRUE(m_view.idle());
    EXPECT_EQ(m_page->lastOutcome(), kReceptionReceived);
    ASSERT_EQ(m_view.rows.size(), kParamCount);
    EXPECT_EQ(m_view.rows[0], (SettingsRow{"IP Address", "192.168.1.20", "ip_addr_self"}));
    EXPECT_EQ(m_view.rows[1], (SettingsRow{"Subnet Mask", "192.168.1.1", "ip_net_mask"}));
    EXPECT_EQ(m_view.rows[2], (SettingsRow{"Gateway Address", "255.255.255.0", "gateway_addr"}));
    EXPECT_EQ(m_view.rows[9], (SettingsRow{"Wireless LAN ESS-ID", "Main Office", "wlan_group_id"}));
    EXPECT_EQ(m_view.rows[25], (SettingsRow{"Time Difference", "+09:00", "time_diff"}));
    // The extra version line from the device reaches neither the rows nor the file; Setting.txt
    // holds the known parameters alone.
    EXPECT_EQ(m_folder.read("Setting.txt"), parameterText(values));

    const auto history = LoginHistory::read(m_folder.file("history.log"));
    ASSERT_TRUE(history);
    // The file keeps the newest login at the back, while the page shows it first and selects index
    // 0. The port is the typed 8080 as a number.
    EXPECT_EQ(history->records().back(), (LoginRecord{"192.168.1.20", "admin", "secret", 8080}));
    EXPECT_EQ(m_view.historyHosts, (std::vector<std::string>{"192.168.1.20", "10.0.0.1"}));
    EXPECT_EQ(m_view.historySelected, 0u);

    // "Change Settings" hands the rows over by position.
    m_page->changeSettings();
    ASSERT_EQ(m_view.editorValues.size(), 1u);
    EXPECT_EQ(m_view.editorValues[0][kIpNetMask], "192.168.1.1");
    EXPECT_EQ(m_view.editorValues[0][kWlanGroupId], "Main Office");
}

TEST_F(RetrievalControllerTest, AClearedLoginHistoryIsNotBroughtBack) {
    writeHistory({{"10.0.0.1", "a", "pa", 80}, {"10.0.0.2", "b", "pb", 80}});
    m_page->initialize();
    // The controller has already read both records at this point. Saving the new login must start
    // from the file as it is now, or the two removed records would return with it.
    std::filesystem::remove(m_folder.file("history.log"));  // "Clear Login History"
    answerWithDevice(deviceValues());
    readToEnd();
    const auto history = LoginHistory::read(m_folder.file("history.log"));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->records(),
              (std::vector<LoginRecord>{{"192.168.1.20", "admin", "secret", 80}}));
}

TEST_F(RetrievalControllerTest, AFailedReadEmptiesTheListAndKeepsTheFile) {
    answerWithDevice(deviceValues());
    readToEnd();
    ASSERT_EQ(m_view.rows.size(), kParamCount);
    m_prompter->clear();
    auto other = deviceValues();
    // The device now reports a password other than the typed "secret", so the worker takes the
    // login as wrong although the request itself succeeded.
    other[kLoginPasswd] = "changed";
    answerWithDevice(other);
    readToEnd();
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Login ID, Password is Invalid."});
    EXPECT_TRUE(m_view.rows.empty());
    EXPECT_TRUE(m_page->rows().empty());
    // The list and the file part ways here: the rows are emptied, but Setting.txt still has the
    // text of the last successful read.
    EXPECT_EQ(m_folder.read("Setting.txt"), parameterText(deviceValues()));
    EXPECT_EQ(m_page->lastOutcome(), kReceptionFailed);
    EXPECT_TRUE(m_view.idle());

    // "Change Settings" then offers nothing of the device read before.
    m_page->changeSettings();
    ASSERT_EQ(m_view.editorValues.size(), 1u);
    EXPECT_EQ(m_view.editorValues[0], ParamValues{});
}

TEST_F(RetrievalControllerTest, ACancelledOrRefusedReadLeavesNoOtherDevicesSettings) {
    answerWithDevice(deviceValues());
    readToEnd();
    ASSERT_EQ(m_view.rows.size(), kParamCount);
    m_http.hold(kRead);
    m_page->getSettings();
    // The rows go as soon as the read starts, not when it ends, so a cancel has nothing old left
    // to show.
    EXPECT_TRUE(m_view.rows.empty());
    m_page->cancel();
    EXPECT_TRUE(m_page->rows().empty());
    m_http.release();
    ASSERT_TRUE(pollUntil([&] { return m_session.board->table.slot(0).key.load() == 0; }));

    m_page->settingsHistoryOpened();
    m_folder.write("SettingH_10_0_0_7.txt", parameterText(deviceValues()));
    m_page->settingsHistoryChosen("10.0.0.7");
    ASSERT_EQ(m_view.rows.size(), kParamCount);
    m_prompter->clear();
    m_view.typed = {false, "", "10.0.0.8", "admin", "secret", "0"};
    m_page->getSettings();
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Port Number Error"});
    EXPECT_EQ(m_session.recipient.host, "10.0.0.8");
    EXPECT_TRUE(m_view.rows.empty());
}

TEST_F(RetrievalControllerTest, CancelReturnsAtOnceAndTheLateWorkerChangesNothing) {
    m_folder.write("Setting.txt", "old");
    answerWithDevice(deviceValues());
    m_http.hold(kRead);
    m_page->getSettings();
    // Two calls mean that the probe is answered and the worker is held inside the parameter
    // request, so the cancel falls in the middle of the read.
    ASSERT_TRUE(m_http.waitForCalls(2));
    m_page->cancel();
    EXPECT_TRUE(m_view.idle());
    EXPECT_EQ(m_session.board->receptionState.load(), kReceptionCancelled);

    // A new read while the first still runs takes the next slot in the same second.
    m_http.answer("GET /B/vyxparam_c.txt", {-3, {}});
    // Holding the second worker's probe as well keeps both workers running at once, with slot 0
    // still taken by the cancelled one.
    m_http.hold("GET /B/vyxparam_c.txt");
    m_page->getSettings();
    ASSERT_TRUE(m_http.waitForCalls(3));
    EXPECT_EQ(m_session.board->table.slot(1).key.load(), m_now);
    m_http.release();
    ASSERT_TRUE(pollUntil([&] { return m_session.board->table.slot(0).key.load() == 0; }));
    // A worker must post its message and outcome before it frees its slot. That is why a single
    // tick after this wait is enough to bring the page back to idle.
    ASSERT_TRUE(pollUntil([&] { return m_session.board->table.slot(1).key.load() == 0; }));
    m_page->timerTick();
    // One message for two workers: it belongs to the second read, whose probe got -3. The
    // cancelled worker received good parameters, yet it reports nothing and leaves Setting.txt as
    // it was.
    EXPECT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Network Details : Communication Error(Connection Error)"});
    EXPECT_EQ(m_folder.read("Setting.txt"), "old");
    EXPECT_TRUE(m_view.idle());
}

TEST_F(RetrievalControllerTest, AFullExchangeTableLeavesThePageIdle) {
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        // Keys from 100 upwards are very old, but starting a read does not clear them to make
        // room: it reports the full table and sends nothing.
        ASSERT_TRUE(m_session.board->table.take(static_cast<std::int32_t>(100 + i)));
    }
    m_page->getSettings();
    EXPECT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Communication Memory Error - Re-start this application."});
    EXPECT_TRUE(m_view.idle());
    EXPECT_TRUE(m_http.calls().empty());
}

TEST_F(RetrievalControllerTest, SettingsHistoryEntries) {
    m_folder.write("SettingH_10_0_0_7.txt", parameterText(deviceValues()));
    // Setting.txt lacks the SettingH_ prefix, so it is not listed. Choosing an entry copies that
    // entry's file over it and then shows the rows.
    m_folder.write("Setting.txt", "ip_addr_self=1.1.1.1\r\n");
    m_page->settingsHistoryOpened();
    EXPECT_EQ(m_view.settingsHistory, std::vector<std::string>{"10.0.0.7"});
    m_page->settingsHistoryChosen("10.0.0.7");
    EXPECT_EQ(m_folder.read("Setting.txt"), parameterText(deviceValues()));
    EXPECT_EQ(m_view.rows.size(), kParamCount);

    // The file was deleted meanwhile: the list stays as it is.
    std::filesystem::remove(m_folder.file("SettingH_10_0_0_7.txt"));
    m_page->settingsHistoryChosen("10.0.0.7");
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"No History File Found"});
    EXPECT_EQ(m_view.rows.size(), kParamCount);

    // A history file that cannot be copied over Setting.txt: the same message.
    m_prompter->clear();
    // The chosen file exists this time, though empty, so the message can only come from the copy:
    // a directory named Setting.txt stands where the target file should go.
    m_folder.write("SettingH_10_0_0_8.txt", "");
    std::filesystem::remove(m_folder.file("Setting.txt"));
    std::filesystem::create_directory(m_folder.file("Setting.txt"));
    m_page->settingsHistoryChosen("10.0.0.8");
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"No History File Found"});
}

TEST_F(RetrievalControllerTest, ASettingsHistoryEntryShowsTheValuesAsTyped) {
    // A history file is a copy of a send file: values encoded, the time difference colon-less.
    auto sent = deviceValues();
    // Decoding turns %26nbsp into &nbsp and that into a space, giving "Main Office". In the next
    // value %26, %2b, %3d and %25 become &, +, = and %, and %2b0500 becomes +0500 and then +05:00.
    sent[kWlanGroupId] = "Main%26nbspOffice";
    sent[kSmtpServerName] = "a%26b%2bc%3dd%25";
    sent[kTimeDiff] = "%2b0500";
    m_folder.write("SettingH_10_0_0_7.txt", parameterText(sent));
    m_page->settingsHistoryChosen("10.0.0.7");
    ASSERT_EQ(m_view.rows.size(), kParamCount);
    EXPECT_EQ(m_view.rows[9].value, "Main Office");
    EXPECT_EQ(m_view.rows[15].value, "a&b+c=d%");
    EXPECT_EQ(m_view.rows[25].value, "+05:00");

    m_page->changeSettings();
    ASSERT_EQ(m_view.editorValues.size(), 1u);
    auto typed = deviceValues();
    typed[kWlanGroupId] = "Main Office";
    typed[kSmtpServerName] = "a&b+c=d%";
    typed[kTimeDiff] = "+05:00";
    EXPECT_EQ(m_view.editorValues[0], typed);
    // Decoding applies to the rows and the editor values; the history file keeps its encoded text
    // and can be chosen again.
    EXPECT_EQ(m_folder.read("SettingH_10_0_0_7.txt"), parameterText(sent));
}

TEST(SettingsRows, PasswordsAndTheWepKeyShowAsAsterisksUnlessAsked) {
    struct Case {
        SettingsRow row;
        const char* hidden;
        const char* shown;
    };
    // A hidden value shows as eight asterisks whatever its length, so six, five and three
    // characters look alike, while an empty password stays empty. The last case is one Shift_JIS
    // character whose second byte, 0x5c, equals an ASCII backslash, so it must be converted as a
    // pair.
    const Case cases[] = {
        {{"Login Password", "secret", "login_passwd"}, "********", "secret"},
        {{"Wireless LAN WEP Key Code", "abcde", "wlan_wep_key"}, "********", "abcde"},
        {{"POP Password", "p w", "pop3_passwd"}, "********", "p w"},
        {{"POP Password", "", "pop3_passwd"}, "", ""},
        {{"Login ID", "admin", "login_id"}, "admin", "admin"},
        {{"POP User ID", "\x95\x5c", "pop3_user_id"}, "表", "表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.key);
        EXPECT_EQ(rowValueText(c.row, false), c.hidden);
        EXPECT_EQ(rowValueText(c.row, true), c.shown);
    }
}

TEST_F(RetrievalControllerTest, ChoosingALoginHistoryEntry) {
    writeHistory({{"192.168.0.10", "a", "pa", 80}, {"dev.example", "b", "pb", 8080}});
    m_page->initialize();
    m_session.recipient = {"x", "keep-id", "keep-pw", 1, false};
    m_page->loginHistoryChosen(1);
    EXPECT_EQ(m_view.shownFields,
              (ConnectionFields{false, std::nullopt, "192.168.0.10", "a", "pa", "80"}));
    EXPECT_EQ(m_session.recipient.host, "192.168.0.10");
    EXPECT_FALSE(m_session.recipient.isDomain);
    m_page->loginHistoryChosen(0);
    EXPECT_EQ(m_view.shownFields,
              (ConnectionFields{true, "dev.example", std::nullopt, "b", "pb", "8080"}));
    EXPECT_TRUE(m_session.recipient.isDomain);
    // Login and port change only with the next "Get Settings".
    EXPECT_EQ(m_session.recipient.loginId, "keep-id");
    EXPECT_EQ(m_session.recipient.port, 1);
}

TEST_F(RetrievalControllerTest, ChangeSettingsWithAnEmptyListGivesEmptyValues) {
    // A count is compared because the list may hold the same entries before and after, which would
    // hide whether it was filled again.
    const int fills = m_view.settingsHistoryFills;
    m_page->changeSettings();
    ASSERT_EQ(m_view.editorValues.size(), 1u);
    EXPECT_EQ(m_view.editorValues[0], ParamValues{});
    EXPECT_EQ(m_view.settingsHistoryFills, fills + 1);
}

}  // namespace
}  // namespace rx5::test
