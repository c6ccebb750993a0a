/*
 * Drives EditorController through sends, restarts and cancels against a scripted device, with no
 * window and no real timer. The fixture fills the session, a data folder and the HTTP answers,
 * then builds the controller on a recording view whose typed fields the tests change before
 * calling it. The exchange runs on a worker, and its result reaches the view and the prompter
 * through timerTick, so the tests tick by hand until the view's timer flag drops. Prompts,
 * buttons, status, request order and written files are then compared with what is expected.
 */
#include <gtest/gtest.h>

#include <thread>

#include "settings_utility/detailed_settings/editor_controller.h"
#include "tests/detailed_settings/session_fixture.h"
#include "tests/support/poll_until.h"

namespace rx5::test {
namespace {

using namespace detailed;
using Shown = ScriptedPrompter::Shown;
using Place = EditorButtons::CancelPlace;

// Written in the form requestLineOf gives, method and path without the HTTP version. A key that
// differs by one byte would not match, and FakeHttp would answer that request with -7.
constexpr const char* kRead = "GET /B/vyxparamRX5.txt";
constexpr const char* kNetSet = "POST /Setting/NetSet.wcr";
constexpr const char* kReboot = "POST /Setting/EvReboot.wcr";

// Button sets are compared as a whole. A finished, cancelled or refused exchange has to bring the
// view back to kIdle.
const EditorButtons kIdle{};
const EditorButtons kSending{false, false, true, false, false, Place::AtSend};
const EditorButtons kRestarting{true, false, false, false, false, Place::AtRestart};

// Prompts are compared by text, icon and buttons together, so the line break inside this text
// counts too.
const Shown kRestartQuestion{
    "To activate the settings it is necessary to restart the communication function.\nDo you "
    "wish to re-start?",
    PromptIcon::Warning, PromptButtons::YesNo};
const Shown kRestartNeeded{
    "To activate the settings it is necessary to restart the communication function.",
    PromptIcon::Information, PromptButtons::Ok};
const Shown kRestartTakesAMinute{"It may take the RX-5 about 1 minute to restart.",
                                 PromptIcon::Information, PromptButtons::Ok};

Shown warning(const std::string& text) {
    return {text, PromptIcon::Warning, PromptButtons::Ok};
}

// The editor as the controller sees it.
class RecordingEditor final : public EditorView {
public:
    // The controller gets the fields through this call, so a test changes typed first and calls
    // the controller afterwards.
    EditorFields fields() const override { return typed; }
    void focusField(EditorField field) override { focused.push_back(field); }
    void setStatus(std::string_view text, bool inProgress) override {
        status = text;
        yellow = inProgress;
        // Counts calls rather than changes, which lets a test see that the same text was drawn
        // again.
        ++statusDraws;
    }
    void showButtons(const EditorButtons& shown) override { buttons = shown; }
    // Nothing ticks by itself here. The flag records whether the controller still wants ticks, and
    // tickToEnd loops on it.
    void startResultPoll() override { timerRunning = true; }
    void stopResultPoll() override { timerRunning = false; }

    EditorFields typed;
    std::vector<EditorField> focused;
    std::string status;
    bool yellow = false;
    int statusDraws = 0;
    EditorButtons buttons;
    bool timerRunning = false;
};

class EditorControllerTest : public SessionFixture {
protected:
    EditorControllerTest() {
        // The login has to equal the one in deviceValues(), or the login proof fails. It is set
        // before makeEditor because the opening fields show the session's recipient.
        m_session.recipient = {"192.168.1.20", "admin", "secret", 80, false};
        // foo=1 and the blank line belong to no known parameter; they show that such lines travel
        // into the sent settings unchanged.
        m_folder.write("Setting.txt",
                       "ip_addr_self=192.168.1.20\r\nfoo=1\r\n\r\nwlan_group_id=x\r\n"
                       "time_diff=+09:00\r\nlogin_id=admin\r\n");
        m_http.answer(kRead, {0, okResponse(parameterText(deviceValues()))});
        m_http.answer(kNetSet, {0, "HTTP/1.1 200 OK\r\n\r\n"});
        m_http.answer(kReboot, {0, "HTTP/1.1 200 OK\r\n\r\n"});
        m_editor = makeEditor();
    }

    std::unique_ptr<EditorController> makeEditor() {
        // The adapter list is passed as a function that reads m_adapters when called, so a later
        // change to the list is seen.
        auto editor = std::make_unique<EditorController>(m_session, m_view, deviceValues(),
                                                         [this] { return m_adapters; });
        // Starts from what the editor itself would show, so a test alters just the fields it is
        // about.
        m_view.typed = editor->openingFields();
        return editor;
    }

    // Ticks the editor's timer until its exchange is over (bounded).
    void tickToEnd() {
        // 500 ticks with 5 ms before each give a stuck exchange at least 2.5 seconds; the check
        // after the loop then reports it.
        for (int tick = 0; tick < 500 && m_view.timerRunning; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_editor->timerTick();
        }
        EXPECT_FALSE(m_view.timerRunning);
    }

    // This list and m_view are declared before m_editor and so outlive it: the controller was
    // handed the view and a function that reads the list.
    std::optional<std::vector<std::string>> m_adapters = std::vector<std::string>{"10.0.0.9"};
    RecordingEditor m_view;
    std::unique_ptr<EditorController> m_editor;
};

TEST_F(EditorControllerTest, SendAnsweredNoThenKeptInTheSettingsHistory) {
    m_view.typed.essId = "Main Office";
    m_view.typed.timeDiffItem = 7;  // "-05:00"
    // Queued before the send because the question comes up later, inside a tick.
    m_prompter->queueAnswer(PromptAnswer::No);
    m_editor->sendSettings();
    // Checked before the first tick: sendSettings switches the view itself and returns while the
    // exchange is still running.
    EXPECT_EQ(m_view.buttons, kSending);
    EXPECT_EQ(m_view.status, "Communication in Progress");
    EXPECT_TRUE(m_view.yellow);
    EXPECT_TRUE(m_editor->running());
    tickToEnd();

    EXPECT_EQ(m_prompter->shown(), (std::vector<Shown>{kRestartQuestion, kRestartNeeded}));
    EXPECT_EQ(m_view.status, "Transfer Complete");
    EXPECT_FALSE(m_view.yellow);
    EXPECT_EQ(m_view.buttons, kIdle);
    EXPECT_FALSE(m_editor->running());
    // The device's file is read first to prove the login, and the settings are posted after that.
    EXPECT_EQ(m_http.requestLines(), (std::vector<std::string>{kRead, kNetSet}));
    // The space has become %26nbsp and "-05:00" has lost its colon; the other lines and the line
    // order are those of Setting.txt.
    const std::string sent =
        "ip_addr_self=192.168.1.20\r\nfoo=1\r\n\r\nwlan_group_id=Main%26nbspOffice\r\n"
        "time_diff=-0500\r\nlogin_id=admin\r\n";
    EXPECT_EQ(m_folder.read("Setting_o.txt"), sent);
    // The file name carries the recipient's host with its dots turned into underscores.
    EXPECT_EQ(m_folder.read("SettingH_192_168_1_20.txt"), sent);
    // The body is the sent text with & in place of the line breaks, led by ID and PW. The blank
    // line leaves an empty piece, hence the && after foo=1.
    const std::string body =
        "ID=admin&PW=secret&ip_addr_self=192.168.1.20&foo=1&&wlan_group_id=Main%26nbspOffice&"
        "time_diff=-0500&login_id=admin";
    // Call 0 is the login proof, so the posted settings are call 1.
    EXPECT_EQ(m_http.calls()[1].request, settingsRequest(body));
}

TEST_F(EditorControllerTest, SendAnsweredYesRestartsTheDevice) {
    m_settings.loginHistory = false;
    m_editor->sendSettings();
    // Waits on the board without ticking, so that the single tick below handles the finished send
    // and the checks catch the restart just after it began.
    ASSERT_TRUE(pollUntil([&] { return m_session.board->exchangeState.load() == 2; }));
    m_editor->timerTick();  // the question, answered Yes: the restart starts at once
    EXPECT_EQ(m_view.buttons, kRestarting);
    EXPECT_EQ(m_view.status, "Communication in Progress");
    EXPECT_TRUE(m_view.timerRunning);
    tickToEnd();
    EXPECT_EQ(m_prompter->shown(), (std::vector<Shown>{kRestartQuestion, kRestartTakesAMinute}));
    EXPECT_EQ(m_view.status, "Transfer Complete");
    EXPECT_EQ(m_view.buttons, kIdle);
    // The restart proves the login anew, which is why a read stands before both POSTs.
    EXPECT_EQ(m_http.requestLines(), (std::vector<std::string>{kRead, kNetSet, kRead, kReboot}));
    EXPECT_FALSE(m_folder.exists("SettingH_192_168_1_20.txt"));
}

TEST_F(EditorControllerTest, FailuresEndInSendingFailure) {
    // proof answers the GET and post the POST. When the proof fails the POST is not made, so
    // requests then holds the read alone.
    struct Case {
        const char* name;
        FakeHttp::Answer proof;
        FakeHttp::Answer post;
        std::vector<std::string> requests;
        std::string message;
    };
    const FakeHttp::Answer device{0, okResponse(parameterText(deviceValues()))};
    // In the mismatch case the passwords differ just in the case of one letter, "Secret" against
    // "secret". Code -7 ends in the response error text and -3 in the connection error text.
    const Case cases[] = {
        {"login mismatch",
         {0, okResponse("login_id=admin\r\nlogin_passwd=Secret\r\n")},
         {0, "HTTP/1.1 200 OK\r\n\r\n"},
         {kRead},
         "Login ID, Password is Invalid"},
        {"404 on the POST",
         device,
         {-7, {}},
         {kRead, kNetSet},
         "Network Setting - Sending Error(Response Error)"},
        {"device off",
         {-3, {}},
         {-3, {}},
         {kRead},
         "Network Settings - Communication Error(Connection Error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This also drops the answers set by the fixture, so both are scripted again. The editor
        // is kept, which shows that a failed exchange does not block the next one.
        m_http.reset();
        m_prompter->clear();
        m_http.answer(kRead, c.proof);
        m_http.answer(kNetSet, c.post);
        m_editor->sendSettings();
        tickToEnd();
        EXPECT_EQ(m_prompter->shown(), std::vector<Shown>{warning(c.message)});
        EXPECT_EQ(m_view.status, "Sending Failure");
        EXPECT_EQ(m_view.buttons, kIdle);
        EXPECT_EQ(m_http.requestLines(), c.requests);
        EXPECT_EQ(m_editor->lastOutcome(), kExchangeFailed);
        EXPECT_FALSE(m_folder.exists("SettingH_192_168_1_20.txt"));
    }
}

TEST_F(EditorControllerTest, ACheckFailureFocusesItsFieldAndSendsNothing) {
    // One character over the limit of 32.
    m_view.typed.essId = std::string(33, 'e');
    m_editor->sendSettings();
    EXPECT_EQ(m_view.focused, std::vector<EditorField>{EditorField::EssId});
    EXPECT_EQ(m_prompter->shown(),
              std::vector<Shown>{warning("The ESS-ID should contain no more than 32 characters.")});
    EXPECT_TRUE(m_http.calls().empty());
    // The field check comes before the send file is made, so a refused send leaves no file behind.
    EXPECT_FALSE(m_folder.exists("Setting_o.txt"));
    EXPECT_EQ(m_view.buttons, kIdle);
    EXPECT_FALSE(m_view.timerRunning);
}

TEST_F(EditorControllerTest, IpBlockQuestionCancelledStopsSilently) {
    m_view.typed.ipBlockOn = true;
    m_view.typed.permitted[1] = AddressField::showing("10.0.0.2");
    m_prompter->queueAnswer(PromptAnswer::Cancel);
    m_editor->sendSettings();
    EXPECT_EQ(m_prompter->shown(),
              (std::vector<Shown>{{"The computer you are using now is not included in the IP "
                                   "Block List, is that OK?",
                                   PromptIcon::Information, PromptButtons::OkCancel}}));
    EXPECT_TRUE(m_http.calls().empty());
    EXPECT_FALSE(m_view.timerRunning);

    // This computer's address is listed: no question.
    m_prompter->clear();
    m_view.typed.permitted[1] = AddressField::showing("10.0.0.9");
    // This answer goes to the restart question, the first one asked this time.
    m_prompter->queueAnswer(PromptAnswer::No);
    m_editor->sendSettings();
    tickToEnd();
    EXPECT_EQ(m_prompter->shown(), (std::vector<Shown>{kRestartQuestion, kRestartNeeded}));
}

TEST_F(EditorControllerTest, SendFileProblemsStopBeforeAnythingIsSent) {
    std::filesystem::remove(m_folder.file("Setting.txt"));
    m_editor->sendSettings();
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Setting Value Reception File Error"});
    EXPECT_FALSE(m_folder.exists("Setting_o.txt"));

    m_prompter->clear();
    // A space takes the 7 bytes of %26nbsp, so 63 spaces give 441. With the 17 bytes of
    // "smtp_server_name=" a line has 458, and 30 lines have 13740, already above 10240 before
    // login, separators and headers are added.
    m_view.typed.smtpServerName = std::string(63, ' ');  // 441 bytes once encoded
    std::string lines;
    for (int i = 0; i < 30; ++i) {
        lines += "smtp_server_name=x\r\n";
    }
    m_folder.write("Setting.txt", lines);
    m_editor->sendSettings();
    const auto texts = m_prompter->texts();
    // Stops the test here when the count is wrong, since texts[0] would not exist in an empty
    // list.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "The settings are too large to send: the request would be 13902 bytes, and at most "
              "10240 bytes can be sent to the device.");
    EXPECT_TRUE(m_http.calls().empty());
    EXPECT_FALSE(m_view.timerRunning);

    m_prompter->clear();
    std::filesystem::remove(m_folder.file("Setting_o.txt"));
    // A directory of that name keeps the file from being opened for writing. The oversized
    // settings are still in place, so getting the file error shows that writing comes before the
    // size check.
    std::filesystem::create_directory(m_folder.file("Setting_o.txt"));
    m_editor->sendSettings();
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Setting Value Sending File Error"});
    EXPECT_TRUE(m_http.calls().empty());
}

TEST_F(EditorControllerTest, CancelDuringTheLoginProofThenSendAgain) {
    m_http.hold(kRead);
    m_editor->sendSettings();
    // Makes sure the first worker is inside its held call; otherwise the cancel might come before
    // the request.
    ASSERT_TRUE(m_http.waitForCalls(1));
    m_editor->cancel();
    EXPECT_EQ(m_view.buttons, kIdle);
    EXPECT_EQ(m_view.status, "");
    EXPECT_FALSE(m_view.timerRunning);
    EXPECT_EQ(m_session.board->exchangeState.load(), kExchangeCancelled);

    // Sent again at once: the first worker, let go later, changes nothing of the second.
    m_prompter->queueAnswer(PromptAnswer::No);
    m_editor->sendSettings();
    // The hold still applies, so both reads are now waiting and release() lets them go together.
    ASSERT_TRUE(m_http.waitForCalls(2));
    m_http.release();
    tickToEnd();
    EXPECT_EQ(m_prompter->shown(), (std::vector<Shown>{kRestartQuestion, kRestartNeeded}));
    EXPECT_EQ(m_view.status, "Transfer Complete");
    // Key 0 in slot 0 is taken as the sign that the first worker is done. Counting the requests
    // after that would reveal a second POST from it.
    ASSERT_TRUE(pollUntil([&] { return m_session.board->table.slot(0).key.load() == 0; }));
    EXPECT_EQ(m_http.requestLines(), (std::vector<std::string>{kRead, kRead, kNetSet}));
}

TEST_F(EditorControllerTest, FullSlotsAndTheirAge) {
    ExchangeTable& table = m_session.board->table;
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        // The key holds the time a slot was taken. At 10 seconds old, none of them may be
        // reclaimed.
        ASSERT_TRUE(table.take(static_cast<std::int32_t>(m_now - 10)));
    }
    m_editor->sendSettings();
    m_editor->restart();
    // The send's text has a hyphen after "Error" and the restart's has none, so the two cannot be
    // swapped unnoticed.
    EXPECT_EQ(m_prompter->texts(),
              (std::vector<std::string>{"Communication Memory Error - Re-start this application.",
                                        "Communication Memory Error Re-start this application."}));
    EXPECT_TRUE(m_http.calls().empty());
    EXPECT_EQ(m_view.buttons, kIdle);

    // One slot older than 300 seconds: a restart leaves it, a send frees it.
    m_prompter->clear();
    // 301 seconds is just past the limit of 300.
    table.slot(5).key = static_cast<std::int32_t>(m_now - 301);
    m_editor->restart();
    EXPECT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Communication Memory Error Re-start this application."});
    m_prompter->queueAnswer(PromptAnswer::No);
    m_editor->sendSettings();
    tickToEnd();
    EXPECT_EQ(m_view.status, "Transfer Complete");
}

TEST_F(EditorControllerTest, RestartChecksOnlyTheRecipient) {
    m_view.typed.essId = std::string(40, 'e');  // not looked at by a restart
    m_view.typed.recipient.port = "0";
    m_editor->restart();
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Sending Port Number Error"});
    EXPECT_TRUE(m_view.focused.empty());

    m_prompter->clear();
    m_view.typed.recipient = {true, "localhost", "1.2.3.4", "admin", "secret", "8080"};
    m_editor->restart();
    EXPECT_EQ(m_view.buttons, kRestarting);
    tickToEnd();
    EXPECT_EQ(m_prompter->shown(), std::vector<Shown>{kRestartTakesAMinute});
    // The recipient typed in the editor is carried into the session as well as used for the call.
    EXPECT_EQ(m_session.recipient.host, "localhost");
    EXPECT_EQ(m_http.calls().back().port, 8080);
    EXPECT_EQ(m_http.calls().back().host, "localhost");
}

TEST_F(EditorControllerTest, InProgressIsDrawnAgainOnEveryTick) {
    // Holding the read keeps the exchange in progress, so the tick below has no result to handle.
    m_http.hold(kRead);
    m_editor->sendSettings();
    ASSERT_TRUE(m_http.waitForCalls(1));
    m_view.status = "painted over";
    const int draws = m_view.statusDraws;
    m_editor->timerTick();
    EXPECT_EQ(m_view.status, "Communication in Progress");
    EXPECT_TRUE(m_view.yellow);
    EXPECT_EQ(m_view.statusDraws, draws + 1);
    m_editor->cancel();
    m_http.release();
    // Lets the worker give its slot back before the fixture is torn down.
    ASSERT_TRUE(pollUntil([&] { return m_session.board->table.slot(0).key.load() == 0; }));
}

TEST_F(EditorControllerTest, OpeningSetsTheExchangeStateIdleAndDomainClicksAreKept) {
    m_session.board->exchangeState = kExchangeFailed;
    // The new editor is built before the old one is destroyed, so the idle state also has to
    // survive the old editor's end.
    m_editor = makeEditor();
    EXPECT_EQ(m_session.board->exchangeState.load(), kExchangeIdle);
    m_editor->domainChosen(true);
    EXPECT_TRUE(m_session.recipient.isDomain);
    EXPECT_TRUE(m_editor->openingFields().recipient.domain);
    m_editor->domainChosen(false);
    // Switching to a domain and back must not lose the address the session started with.
    EXPECT_EQ(m_editor->openingFields().recipient.addressText, "192.168.1.20");
}

}  // namespace
}  // namespace rx5::test
