// The "Detailed Network Settings" page and its editor, offscreen, against simulated RX-5s on
// loopback reached through the real VyxHttpClient library.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "VyxHttpClient.h"
#include "common/ui/window_placement.h"
#include "settings_utility/detailed_settings/login_history.h"
#include "settings_utility/detailed_settings/retrieval_page.h"
#include "settings_utility/detailed_settings/settings_editor_dialog.h"
#include "tests/detailed_settings/data_folder.h"
#include "tests/detailed_settings/fake_device.h"
#include "tests/device_simulator/settings_fleet.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_printers.h"

using namespace rx5::detailed;
using rx5::PromptAnswer;
using rx5::PromptButtons;
using rx5::PromptIcon;
using Shown = rx5::test::ScriptedPrompter::Shown;
using rx5::test::deviceValues;
using rx5::test::parameterText;
using rx5::test::pollUntil;
using namespace std::chrono_literals;

namespace {

constexpr const char* kDeviceAddress = "127.0.91.1";

// Text, icon and buttons are compared together, so a box with the right words but another icon
// fails the test.
Shown warning(const char* text) {
    return {text, PromptIcon::Warning, PromptButtons::Ok};
}
Shown information(const char* text) {
    return {text, PromptIcon::Information, PromptButtons::Ok};
}

// A simulated device with the login admin/secret, serving HTTP on its own address.
std::unique_ptr<rx5::test::SettingsFleet> simulatedDevice() {
    devsim::SettingsFaults faults;
    // FailedReadTest and FailedSendTest build a new SettingsFaults of their own and do not carry
    // this value over.
    faults.processingTime = std::chrono::milliseconds(400);
    return std::make_unique<rx5::test::SettingsFleet>(
        std::vector{rx5::test::settingsDevice(1, {127, 0, 91, 1})}, faults);
}

// Gives the exact text a successful read must leave in Setting.txt: the device's own order, with
// CR LF after each line including the last. A parameter build with the value 1.0 becomes
// "build=1.0\r\n"; no parameters give an empty text.
std::string fileOf(const std::vector<devsim::Parameter>& parameters) {
    std::string text;
    for (const auto& p : parameters) {
        text += p.key + "=" + p.value + "\r\n";
    }
    return text;
}

// Replaces the field's content by key events, so whatever the field does with typed input takes
// part. The Delete removes the selected old text; with an empty text no further key is sent and
// the field stays empty.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Types one part of the dotted text into each of the four boxes. QStringList::value() returns an
// empty string past the end, so "10.0" would clear the last two boxes, and parts after the fourth
// are ignored.
void typeAddress(rx5::Ipv4Field* field, const QString& dotted) {
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        typeInto(field->part(i), parts.value(i));
    }
}

// The login proof and the restart against such a device stay open long enough for a test to press
// "Cancel" or try to close the window.
devsim::HttpFaults silentDevice() {
    devsim::HttpFaults faults;
    faults.silent = true;
    return faults;
}

// Reads what the user sees, not the stored values: a hidden password comes out as its asterisks.
// Child items, if there were any, would be left out.
QStringList rowsOf(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows.append(list->topLevelItem(i)->text(0) + QLatin1Char('=') +
                    list->topLevelItem(i)->text(1));
    }
    return rows;
}

}  // namespace

// Shared ground for the page and editor tests: a data folder, a scripted prompter and one
// simulated device, new for each test. A test calls makePage() or makeEditor() itself, after it
// has written files or changed settings that must be there when the window is built.
class DetailedWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a new context at each call. Its lambdas capture the fixture, so a window made from it
    // must not outlive the test.
    PageContext context();
    CRX5Dset& makePage();
    std::unique_ptr<CNetDSetDlg> makeEditor(const ParamValues& values);
    // The first device's values, also written as Setting.txt with `more` lines after them.
    ParamValues writeDeviceFile(const std::string& more = {});
    // Fills the page's connection fields for the first device and reads it to the end.
    void readDevice(const QString& address = QString::fromLatin1(kDeviceAddress));
    // An ASSERT in a helper leaves the helper, not the test that called it, so after a timeout the
    // test goes on and its own checks fail as well.
    void waitUntilIdle(CRX5Dset& page);
    void waitUntilIdle(CNetDSetDlg& editor);

    std::unique_ptr<rx5::test::DataFolder> m_folder;
    // Shared with the services, because a worker may keep the prompter longer than the window that
    // started it.
    std::shared_ptr<rx5::test::LockedPrompter> m_prompter;
    std::unique_ptr<rx5::test::SettingsFleet> m_devices;
    // Handed out through a lambda in context(), so a test can change a member such as loginHistory
    // after the window exists.
    ExchangeSettings m_settings{3, true};
    std::int64_t m_now = 0;  // 0: the real clock
    // The topic last passed to showHelp; empty until help is asked for.
    QString m_helpTopic;
    std::unique_ptr<CRX5Dset> m_page;
    std::unique_ptr<DetailedSession> m_session;  // the editor's when it runs without the page
};

// A fatal failure here makes GoogleTest skip the test body, so no test runs against a device that
// could not take its address or port.
void DetailedWindowsTest::SetUp() {
    m_folder = std::make_unique<rx5::test::DataFolder>();
    m_prompter = std::make_shared<rx5::test::LockedPrompter>();
    m_devices = simulatedDevice();
    ASSERT_TRUE(m_devices->listening()) << m_devices->errorText();
}

void DetailedWindowsTest::TearDown() {
    // A worker still running holds the board and the prompter, never the windows.
    m_page.reset();
    // Editors are locals of the test bodies and are already destroyed here, so nothing shown on
    // the screen still uses this session.
    m_session.reset();
    m_devices.reset();
    // Lets events that were posted while the windows were closing run before the windows are
    // counted.
    QApplication::processEvents();
    // A window or message box left open would take the focus in the next test, so it is reported
    // here, by class name, in the test that left it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        ASSERT_FALSE(window->isVisible()) << window->metaObject()->className();
    }
}

PageContext DetailedWindowsTest::context() {
    PageContext context;
    context.services.dataFolder = m_folder->path();
    context.services.http = VyxHttpClient_Com;
    context.services.prompter = m_prompter;
    // m_now is read at each call, not when the context is built. A test may therefore set it
    // before or after making the window; zero falls back to the system time.
    context.services.clock = [this] {
        return m_now != 0 ? m_now : static_cast<std::int64_t>(std::time(nullptr));
    };
    context.services.settings = [this] { return m_settings; };
    // A fixed list keeps the tests independent of the network adapters of the machine they run on.
    context.adapterAddresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    context.showHelp = [this](const QString& topic) { m_helpTopic = topic; };
    // Short, so that results reach the window quickly. The 150 ms waits in the cancel tests are
    // three of these periods; raise both together, or a late result could arrive after the check.
    context.resultPollPeriod = std::chrono::milliseconds(50);
    return context;
}

// The page is shown at once because the tests ask isVisible(), which is false for each child of a
// window that is not shown. The reference is good until the next makePage() or the end of the
// test.
CRX5Dset& DetailedWindowsTest::makePage() {
    m_page = std::make_unique<CRX5Dset>(context());
    m_page->show();
    return *m_page;
}

// Opens the editor without a page: the recipient that a page would take from its fields is written
// straight into a session of its own. A call replaces m_session, so an editor from an earlier call
// must be destroyed first.
std::unique_ptr<CNetDSetDlg> DetailedWindowsTest::makeEditor(const ParamValues& values) {
    m_session = std::make_unique<DetailedSession>(context().services);
    m_session->recipient = {kDeviceAddress, "admin", "secret", m_devices->port(), false};
    auto editor = std::make_unique<CNetDSetDlg>(*m_session, values, context());
    editor->show();
    editor->activateWindow();
    // QApplication::focusWidget() and the Alt keys depend on an active window. A failure to get
    // one is a warning here, because many tests with an editor click buttons and never look at the
    // focus.
    if (!QTest::qWaitForWindowActive(editor.get())) {
        qWarning("the editor did not become the active window");
    }
    return editor;
}

// The address and mask are those of the simulated device; the other values are the defaults of
// deviceValues(). `more` is added as it stands, so the caller supplies its line ends, and the
// returned values do not contain it.
ParamValues DetailedWindowsTest::writeDeviceFile(const std::string& more) {
    auto values = deviceValues();
    values[kIpAddrSelf] = kDeviceAddress;
    values[kIpNetMask] = "255.255.0.0";
    // A send takes lines from this file too: "note=kept" in `more` turns up in Setting_o.txt
    // although the editor was never given it.
    m_folder->write("Setting.txt", parameterText(values) + more);
    return values;
}

// The 15 s must cover an exchange with its worker's time limits; polling ends as soon as the
// controller is idle, so a passing test does not wait that long.
void DetailedWindowsTest::waitUntilIdle(CRX5Dset& page) {
    ASSERT_TRUE(pollUntil([&] { return !page.controller().reading(); }, 15s));
}

void DetailedWindowsTest::waitUntilIdle(CNetDSetDlg& editor) {
    ASSERT_TRUE(pollUntil([&] { return !editor.controller().running(); }, 15s));
}

// Needs makePage() first, since it uses m_page unchecked. It returns after a failed read as well
// as after a good one, so the caller has to look at the prompter or the list to see which it was.
void DetailedWindowsTest::readDevice(const QString& address) {
    CRX5Dset& page = *m_page;
    // The address boxes are disabled while the domain is the chosen way to name the device, so the
    // radio comes before the typing.
    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), address);
    typeInto(page.loginIdField(), QStringLiteral("admin"));
    typeInto(page.passwordField(), QStringLiteral("secret"));
    typeInto(page.portField(), QString::number(m_devices->port()));
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
}

TEST_F(DetailedWindowsTest, ReadListsTheSettingsInFileOrderAndKeepsTheLogin) {
    m_devices->device().update([](devsim::Rx5State& state) {
        // Done before the insertion below, which moves the later parameters up by one; afterwards
        // index 9 would be the parameter that was at 8.
        state.parameters[9].value = "Main Office";  // wlan_group_id
        // A key the page has no label for. It must be in the saved file, in its place, but must
        // not add a row: the list still has 26.
        state.parameters.insert(state.parameters.begin() + 2, {"build", "1.0"});
    });
    CRX5Dset& page = makePage();
    // What a page shows before anything is typed, with no history to fill it from.
    ASSERT_EQ(page.addressField()->text(), std::string("0.0.0.0"));
    ASSERT_EQ(page.portField()->text(), QStringLiteral("80"));
    ASSERT_TRUE(page.cancelButton()->isHidden());

    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), QString::fromLatin1(kDeviceAddress));
    typeInto(page.loginIdField(), QStringLiteral("admin"));
    typeInto(page.passwordField(), QStringLiteral("secret"));
    typeInto(page.portField(), QString::number(m_devices->port()));
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    // These checks come before waitUntilIdle(), which lets the worker's result reach the page and
    // puts the buttons back.
    ASSERT_EQ(page.statusLabel()->text(), QStringLiteral("Please Wait"));
    ASSERT_TRUE(page.getSettingsButton()->isHidden());
    ASSERT_TRUE(page.cancelButton()->isVisible());
    ASSERT_EQ(page.cursor().shape(), Qt::BusyCursor);  // while the device is waited for
    waitUntilIdle(page);
    ASSERT_EQ(page.cursor().shape(), Qt::ArrowCursor);

    ASSERT_EQ(m_prompter->shown(), std::vector<Shown>{information("Reception Successful")});
    ASSERT_TRUE(page.getSettingsButton()->isVisible() && page.getSettingsButton()->isEnabled());
    ASSERT_TRUE(page.cancelButton()->isHidden());
    ASSERT_EQ(page.statusLabel()->text(), QString());
    const QStringList rows = rowsOf(page.settingsList());
    ASSERT_EQ(rows.size(), 26);
    ASSERT_EQ(rows[0], QStringLiteral("IP Address=127.0.91.1"));
    ASSERT_EQ(rows[1], QStringLiteral("Subnet Mask=255.255.0.0"));
    ASSERT_EQ(rows[3], QStringLiteral("Login ID=admin"));
    // Still row 9, although the inserted key moved this parameter to index 10 on the device: rows
    // count labelled parameters, not lines of the file.
    ASSERT_EQ(rows[9], QStringLiteral("Wireless LAN ESS-ID=Main Office"));
    ASSERT_EQ(rows[25], QStringLiteral("Time Difference=+09:00"));
    // The file is kept whole, so the key without a row is in it too, at the place where the device
    // sent it.
    ASSERT_EQ(m_folder->read("Setting.txt"), fileOf(m_devices->device().state().parameters));

    // The login went into the history, newest first, and into history.log.
    ASSERT_EQ(page.loginHistoryList()->count(), 1);
    ASSERT_EQ(page.loginHistoryList()->currentText(), QString::fromLatin1(kDeviceAddress));
    // Read back from the disk rather than from the page, which proves that the entry was written
    // and can be parsed again.
    const auto history = LoginHistory::read(m_folder->file("history.log"));
    ASSERT_TRUE(history.has_value());
    ASSERT_EQ(history->records().size(), std::size_t{1});
    ASSERT_EQ(history->records()[0].port, m_devices->port());
    // Both requests went to the device, byte for byte.
    const auto requests = m_devices->device().http().requests();
    // One read is two requests in a fixed order: the probe, which a device that is ready does not
    // serve, and then the parameter file.
    ASSERT_EQ(requests.size(), std::size_t{2});
    ASSERT_EQ(requests[0].head, probeRequest());
    ASSERT_EQ(requests[1].head, parameterRequest());
}

TEST_F(DetailedWindowsTest, PasswordsShowOnlyWhenAsked) {
    m_devices->device().update([](devsim::Rx5State& state) {
        state.parameters[10].value = "abcde";  // wlan_wep_key
        state.parameters[19].value = "";       // pop3_passwd: an empty one stays empty
    });
    CRX5Dset& page = makePage();
    readDevice();
    // value() gives an empty string for a missing row, so a list that is too short fails the
    // comparison instead of reading past the end.
    const auto row = [&](int index) { return rowsOf(page.settingsList()).value(index); };
    // The mask has a fixed length of eight: "secret" has six characters and "abcde" five, and both
    // show the same asterisks, so the list does not give the length away.
    ASSERT_EQ(row(4), QStringLiteral("Login Password=********"));
    ASSERT_EQ(row(10), QStringLiteral("Wireless LAN WEP Key Code=********"));
    ASSERT_EQ(row(19), QStringLiteral("POP Password="));
    ASSERT_EQ(row(3), QStringLiteral("Login ID=admin"));

    // The list's context menu, opened as a right click opens it, shows them and hides them again.
    const auto toggleFromMenu = [&] {
        // Stays empty if the menu never opens or an ASSERT inside the timer's lambda leaves it
        // early; the comparison with "on" or "off" then fails.
        QString checked;
        // Queued before the event is sent, because sendEvent() does not return while the menu is
        // open. The zero timer fires from the menu's own event loop and works the menu from
        // inside.
        QTimer::singleShot(0, &page, [&] {
            QMenu* menu = page.settingsListMenu();
            ASSERT_TRUE(menu != nullptr);
            const QList<QAction*> actions = menu->actions();
            ASSERT_EQ(actions.size(), 1);
            ASSERT_EQ(actions[0]->text(), QStringLiteral("Show Passwords"));
            actions[0]->trigger();
            checked = actions[0]->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            // Ends the menu's event loop, so that sendEvent() below returns and `checked` can be
            // handed back.
            menu->close();
        });
        // A scroll area gets its mouse and context menu events through the viewport, so the
        // request goes there as a real right click would.
        QWidget* viewport = page.settingsList()->viewport();
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &request);
        return checked;
    };
    ASSERT_EQ(toggleFromMenu(), QStringLiteral("on"));
    ASSERT_EQ(row(4), QStringLiteral("Login Password=secret"));
    ASSERT_EQ(row(10), QStringLiteral("Wireless LAN WEP Key Code=abcde"));
    ASSERT_EQ(toggleFromMenu(), QStringLiteral("off"));
    ASSERT_EQ(row(4), QStringLiteral("Login Password=********"));

    // The editor still gets the values themselves.
    ASSERT_EQ(valuesOfRows(page.controller().rows())[kLoginPasswd], std::string("secret"));
}

// A read that fails, by the device's fault switch it sets: 0 the probe served (busy), 1 another
// password in the file, 2 no ip_addr_self, 3 the file not found.
struct FailedRead {
    const char* name;
    // Chooses which single switch the test turns on; the test compares it with 0 to 3 and turns on
    // the one that matches.
    int fault;
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead
    // of the bytes of the struct.
    friend void PrintTo(const FailedRead& row, std::ostream* out) { *out << row.name; }
};

// Joins the fixture with a parameter, so each failure runs as a test of its own with a new folder
// and device.
class FailedReadTest : public DetailedWindowsTest,
                       public ::testing::WithParamInterface<FailedRead> {};

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedReadTest,
    ::testing::Values(
        FailedRead{"ProbeServed", 0,
                   "The last changes are not finished processing. Please try again after 20 "
                   "seconds."},
        FailedRead{"AnotherPasswordInTheFile", 1, "Login ID, Password is Invalid."},
        FailedRead{"NoIpAddrSelf", 2, "Data Reception Error(ip_addr_self)"},
        FailedRead{"NotFound", 3, "Network Details : Communication Error(Response Error)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads well first, so that there is a list to empty and a Setting.txt to keep, and then reads
// again with one fault switched on.
TEST_P(FailedReadTest, EmptiesTheList) {
    const int fault = GetParam().fault;
    const char* message = GetParam().message;
    CRX5Dset& page = makePage();
    readDevice();
    ASSERT_EQ(page.settingsList()->topLevelItemCount(), 26);
    const std::string settingTxt = m_folder->read("Setting.txt");
    // Drops the "Reception Successful" of the first read; otherwise the comparison with a single
    // warning would fail.
    m_prompter->clear();

    devsim::SettingsFaults faults;
    faults.probeServed = fault == 0;
    faults.fileWrongLogin = fault == 1;
    faults.fileWithoutIpAddrSelf = fault == 2;
    faults.fileNotFound = fault == 3;
    m_devices->side().setFaults(faults);
    // Makes the device differ from the saved file. Without this a failed read that overwrote
    // Setting.txt could write the same text and go unnoticed.
    m_devices->device().update([](devsim::Rx5State& state) { state.parameters[9].value = "new"; });
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
    ASSERT_EQ(m_prompter->shown(), std::vector<Shown>{warning(message)});
    ASSERT_EQ(page.settingsList()->topLevelItemCount(), 0);
    ASSERT_EQ(m_folder->read("Setting.txt"), settingTxt);
    // A served probe means the device is still busy with earlier changes, which is an outcome of
    // its own; the other three faults count as failed.
    ASSERT_EQ(page.controller().lastOutcome(), fault == 0 ? kReceptionBusy : kReceptionFailed);
}

TEST_F(DetailedWindowsTest, NothingListeningAndAnEmptyDomain) {
    CRX5Dset& page = makePage();
    // Stopped after the page is made but before the read; readDevice() still types the port the
    // device had, and nothing answers there.
    m_devices->device().http().stopListening();
    readDevice();
    ASSERT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Network Details : Communication Error(Connection Error)"});
    ASSERT_EQ(page.settingsList()->topLevelItemCount(), 0);

    m_prompter->clear();
    QTest::mouseClick(page.domainRadio(), Qt::LeftButton);
    ASSERT_TRUE(page.domainField()->isEnabled() && !page.addressField()->isEnabled());
    page.domainField()->clear();
    // With no name to connect to, the read ends with a parameter error, not the connection error
    // seen above.
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
    ASSERT_EQ(
        m_prompter->texts(),
        std::vector<std::string>{"Network Details : Communication Error(Network Parameter Error)"});
}

// Cancelling gives the page back at once while the worker runs on. Its late result, bad or good,
// must not open a box, and a good one must not replace Setting.txt.
TEST_F(DetailedWindowsTest, CancelDuringAFailingAndASucceedingRead) {
    CRX5Dset& page = makePage();
    readDevice();
    // Taken after a good read; the device's value changes in both rounds below, so a late result
    // that was stored would show as a difference.
    const std::string settingTxt = m_folder->read("Setting.txt");
    m_prompter->clear();

    // Silent: both requests end with the time limit and fail; keep-open: both succeed then.
    for (const bool silent : {true, false}) {
        devsim::HttpFaults faults;
        faults.silent = silent;
        faults.keepOpen = !silent;
        m_devices->device().http().setFaults(faults);
        m_devices->device().update(
            [](devsim::Rx5State& state) { state.parameters[9].value = "changed"; });
        QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
        // Gives the worker time to start its request, so that the cancel comes during the exchange
        // and not before it.
        QTest::qWait(200);
        QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(page.getSettingsButton()->isVisible() && page.cancelButton()->isHidden());
        ASSERT_EQ(page.statusLabel()->text(), QString());
        // A key of zero marks a free slot. The worker holds slot 0 beyond the cancel, so this
        // waits for its real end; it also leaves slot 0 free for the second round.
        ASSERT_TRUE(
            pollUntil([&] { return page.session().board->table.slot(0).key.load() == 0; }, 15s));
        // Three poll periods after the worker's end, enough for a page that still listened to pick
        // up the result and show it.
        QTest::qWait(150);
        ASSERT_TRUE(m_prompter->texts().empty());
        ASSERT_EQ(m_folder->read("Setting.txt"), settingTxt);
    }
}

TEST_F(DetailedWindowsTest, FullExchangeTableLeavesThePageIdle) {
    CRX5Dset& page = makePage();
    // Takes the slots with the keys 1000, 1001 and so on. None is zero, which would mean free.
    // Measured against the real clock these keys are very old, yet the page does not free them; a
    // send from the editor does, as a later test shows.
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        ASSERT_TRUE(page.session().board->table.take(static_cast<std::int32_t>(1000 + i)));
    }
    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), QString::fromLatin1(kDeviceAddress));
    typeInto(page.portField(), QString::number(m_devices->port()));
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    // Checked without waiting: the page finds the table full within the click and starts no
    // worker.
    ASSERT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Communication Memory Error - Re-start this application."});
    // The poll timer must not run on, since there is no exchange whose result it could collect.
    ASSERT_TRUE(page.getSettingsButton()->isVisible() && !page.resultPollTimer()->isActive());
    ASSERT_TRUE(m_devices->device().http().requests().empty());
}

TEST_F(DetailedWindowsTest, LoginHistoryOffKeepsNothing) {
    // Set before the page is made, because the page settles at its creation whether the history
    // list takes clicks.
    m_settings.loginHistory = false;
    CRX5Dset& page = makePage();
    ASSERT_FALSE(page.loginHistoryList()->isEnabled());
    readDevice();
    ASSERT_EQ(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    ASSERT_FALSE(m_folder->exists("history.log"));
    ASSERT_EQ(page.loginHistoryList()->count(), 0);

    // The menu switches it on: the list takes clicks and the next read is kept.
    m_settings.loginHistory = true;
    // The page has to be told: the new value in m_settings alone does not enable a list that is
    // already shown.
    page.loginHistorySettingChanged(true);
    ASSERT_TRUE(page.loginHistoryList()->isEnabled());
    // The connection fields still hold what readDevice() typed, so the click alone repeats the
    // read.
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
    ASSERT_TRUE(m_folder->exists("history.log"));
}

TEST_F(DetailedWindowsTest, SettingsHistoryEntryAndItsDeletedFile) {
    // Written before makePage(), which fills the history list. The underscores of the file name
    // become dots: SettingH_10_0_0_7.txt is listed as 10.0.0.7.
    m_folder->write("SettingH_10_0_0_7.txt", "ip_addr_self=10.0.0.7\r\nlogin_id=kept\r\n");
    CRX5Dset& page = makePage();
    ASSERT_EQ(page.settingsHistoryList()->count(), 1);
    ASSERT_EQ(page.settingsHistoryList()->itemText(0), QStringLiteral("10.0.0.7"));
    // Emits the signal a user's choice sends. Setting the index would not do, as the single entry
    // may already be the current one.
    page.settingsHistoryList()->activated(0);
    // Two lines in the file give two rows; labels whose keys are not in the file are left out.
    ASSERT_EQ(rowsOf(page.settingsList()), (QStringList{"IP Address=10.0.0.7", "Login ID=kept"}));

    // The entry stays in the list while its file is gone. Choosing it must report that and leave
    // the rows of the earlier choice in place.
    std::filesystem::remove(m_folder->file("SettingH_10_0_0_7.txt"));
    page.settingsHistoryList()->activated(0);
    ASSERT_EQ(m_prompter->texts(), std::vector<std::string>{"No History File Found"});
    ASSERT_EQ(rowsOf(page.settingsList()), (QStringList{"IP Address=10.0.0.7", "Login ID=kept"}));
}

TEST_F(DetailedWindowsTest, ChangeSettingsOpensTheEditorWithTheList) {
    CRX5Dset& page = makePage();
    readDevice();
    const QRect available = page.screen()->availableGeometry();
    // Puts the page in the middle of the screen, so the editor has room to be centred over it and
    // need not be pushed aside to stay on the screen.
    page.move(available.center() - page.rect().center());
    QRect editorFrame;
    bool seen = false;
    QTimer poll;
    // The editor is modal and the click that opens it does not return until it closes. The timer
    // ticks inside the editor's event loop and does the checks from there.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* editor = qobject_cast<CNetDSetDlg*>(QApplication::activeModalWidget());
        if (editor == nullptr || seen) {
            return;
        }
        // Marks the visit before the checks, so that a later tick does not run them a second time.
        seen = true;
        const auto& w = editor->widgets();
        ASSERT_EQ(editor->windowTitle(), QStringLiteral("Detailed network Settings"));
        ASSERT_EQ(w.ipAddress->text(), std::string(kDeviceAddress));
        ASSERT_EQ(w.loginId->text(), QStringLiteral("admin"));
        ASSERT_EQ(w.timeDiff->currentText(), QStringLiteral("+09:00"));
        ASSERT_EQ(w.recipientPort->text(), QString::number(m_devices->port()));
        ASSERT_FALSE(w.essId->isEnabled());  // wireless LAN is off
        ASSERT_TRUE(w.cancel->isHidden());
        // pos() is the corner of the frame while size() leaves the frame out, so growing the size
        // by the margins gives the whole window.
        editorFrame =
            QRect(editor->pos(), editor->size().grownBy(rx5::expectedFrameMargins(*editor)));
        QTest::mouseClick(w.help, Qt::LeftButton);
        ASSERT_EQ(m_helpTopic, QStringLiteral("detailed.html#editor"));
        editor->reject();
    });
    poll.start(20);
    // Written after the page has filled its list, so the entry counted at the end can only come
    // from a refill. The content does not matter, as the list goes by file names.
    m_folder->write("SettingH_1_2_3_4.txt", "x");
    QTest::mouseClick(page.changeSettingsButton(), Qt::LeftButton);
    // False if no editor was ever the active modal window; without this the checks inside the
    // lambda could be skipped unnoticed.
    ASSERT_TRUE(seen);
    // Centred over the page's window, with its whole frame on the screen.
    ASSERT_TRUE(available.contains(editorFrame));
    // Halving odd sizes moves a centre by up to a pixel in each direction, hence the allowance of
    // two.
    ASSERT_TRUE((editorFrame.center() - page.frameGeometry().center()).manhattanLength() <= 2);
    // The settings history is filled again when the editor closes.
    ASSERT_EQ(page.settingsHistoryList()->count(), 1);
}

TEST_F(DetailedWindowsTest, SendThenNoKeepsTheChangeForTheNextRestart) {
    // One line whose key begins with a known key, one unknown line and a blank line at the end, to
    // see how each is carried into the sent file.
    const ParamValues values = writeDeviceFile("ip_addr_self_x=1\r\nnote=kept\r\n\r\n");
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    // The ESS-ID field is disabled while wireless LAN is off, and typing into it would have no
    // effect.
    QTest::mouseClick(w.wlan.on, Qt::LeftButton);
    ASSERT_TRUE(w.essId->isEnabled());
    typeInto(w.essId, QStringLiteral("Main Office"));
    w.timeDiff->setCurrentIndex(7);  // -05:00
    // Queued before the click, because the question comes while waitUntilIdle() is running and the
    // test cannot answer it then.
    m_prompter->queueAnswer(PromptAnswer::No);
    QTest::mouseClick(w.send, Qt::LeftButton);
    ASSERT_EQ(w.status->text(), QStringLiteral("Communication in Progress"));
    ASSERT_EQ(w.status->palette().color(QPalette::Window), QColor(255, 255, 0));
    ASSERT_TRUE(w.status->autoFillBackground());
    ASSERT_TRUE(w.send->isHidden() && w.cancel->isVisible() && !w.close->isEnabled());
    ASSERT_TRUE(w.restart->isVisible() && !w.restart->isEnabled());
    ASSERT_EQ(editor->cursor().shape(), Qt::BusyCursor);  // while the device is waited for
    waitUntilIdle(*editor);

    // Two boxes in this order: the question, then, because the answer was No, the reminder that a
    // restart is still needed.
    ASSERT_EQ(m_prompter->shown(),
              (std::vector<Shown>{
                  {"To activate the settings it is necessary to restart the communication "
                   "function.\nDo you wish to re-start?",
                   PromptIcon::Warning, PromptButtons::YesNo},
                  information("To activate the settings it is necessary to restart the "
                              "communication function.")}));
    ASSERT_EQ(editor->cursor().shape(), Qt::ArrowCursor);
    ASSERT_EQ(w.status->text(), QStringLiteral("Transfer Complete"));
    ASSERT_FALSE(w.status->autoFillBackground());
    ASSERT_TRUE(w.send->isVisible() && w.cancel->isHidden() && w.close->isEnabled());

    // The device got the body of Setting_o.txt, whole, and keeps it for its next restart.
    const std::string sendFile = m_folder->read("Setting_o.txt");
    // A space is written as "%26nbsp", where %26 is the percent code of "&". The device turns it
    // back, as the pending value "Main Office" shows below.
    ASSERT_TRUE(sendFile.find("wlan_group_id=Main%26nbspOffice\r\n") != std::string::npos);
    // A line that begins with a key is written under that key, other lines as they were.
    ASSERT_TRUE(
        sendFile.ends_with("time_diff=-0500\r\nip_addr_self=127.0.91.1\r\nnote=kept\r\n\r\n"));
    const auto requests = m_devices->device().http().requests();
    // The first request reads the device's file to prove the login, the second posts the settings.
    // With No as the answer there is no third one for a restart.
    ASSERT_EQ(requests.size(), std::size_t{2});
    const std::string body = settingsBody("admin", "secret", sendFile);
    // The captured request ends with the body, while settingsRequest() has one more blank line
    // after it, so that is added before the two are compared.
    ASSERT_EQ(requests[1].head + requests[1].body + "\r\n\r\n", settingsRequest(body));
    // In the body each line ends with "&" instead of CR LF, and the blank line at the end of the
    // file adds nothing. The time difference "-05:00" travels without its colon.
    ASSERT_TRUE(body.ends_with("&time_diff=-0500&ip_addr_self=127.0.91.1&note=kept&"));
    const auto pending = m_devices->device().state().pending;
    ASSERT_TRUE(pending.has_value());
    // Looked up in the pending set, not in the active parameters: the device takes the values over
    // at its restart.
    ASSERT_EQ(devsim::parameterValue(*pending, "wlan_group_id"), std::string("Main Office"));
    ASSERT_EQ(devsim::parameterValue(*pending, "time_diff"), std::string("-05:00"));
    ASSERT_EQ(m_folder->read("SettingH_127_0_91_1.txt"), sendFile);
}

TEST_F(DetailedWindowsTest, SendThenYesRestartsAndTheDeviceComesBackChanged) {
    // Switches off the settings history as well: the check further down finds no SettingH file
    // after a good send.
    m_settings.loginHistory = false;
    const ParamValues values = writeDeviceFile();
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    typeAddress(w.ipAddress, QStringLiteral("127.0.91.7"));
    m_prompter->queueAnswer(PromptAnswer::Yes);
    QTest::mouseClick(w.send, Qt::LeftButton);
    // The restart follows at once: "RX-5 Restart" hidden, "Cancel" in its place.
    ASSERT_TRUE(pollUntil([&] { return w.restart->isHidden() && w.cancel->isVisible(); }, 15s));
    // The button is back in its place but stays disabled, since one exchange still runs.
    ASSERT_TRUE(w.send->isVisible() && !w.send->isEnabled());
    waitUntilIdle(*editor);
    // Only the last box is compared; the question about the restart came before it.
    ASSERT_EQ(m_prompter->texts().back(),
              std::string("It may take the RX-5 about 1 minute to restart."));
    ASSERT_EQ(w.status->text(), QStringLiteral("Transfer Complete"));
    ASSERT_FALSE(m_folder->exists("SettingH_127_0_91_7.txt"));

    // Back at its new address: a read there shows the change.
    ASSERT_TRUE(pollUntil([&] { return !m_devices->device().away(); }, 5s));
    ASSERT_EQ(devsim::parameterValue(m_devices->device().state().parameters, "ip_addr_self"),
              std::string("127.0.91.7"));
    // Closes the editor before the page opens, so that the page's read is worked without another
    // window of the program in the way.
    editor.reset();
    makePage();
    m_prompter->clear();
    readDevice(QStringLiteral("127.0.91.7"));
    ASSERT_EQ(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    ASSERT_EQ(rowsOf(m_page->settingsList())[0], QStringLiteral("IP Address=127.0.91.7"));
}

// A send that fails: 0 another password in the device's file, 1 the POST not found, 2 the device
// off; with the requests the device gets.
struct FailedSend {
    const char* name;
    int fault;
    const char* message;
    // Shows how far the send got: 1 when the login proof fails and nothing is posted, 2 when the
    // proof passes and the POST is turned down, 0 when there is no connection at all.
    std::size_t requests;
    friend void PrintTo(const FailedSend& row, std::ostream* out) { *out << row.name; }
};

// Gives each failing send its own device and folder, so a request count starts from zero.
class FailedSendTest : public DetailedWindowsTest,
                       public ::testing::WithParamInterface<FailedSend> {};

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSendTest,
    ::testing::Values(
        FailedSend{"LoginMismatch", 0, "Login ID, Password is Invalid", 1},
        FailedSend{"NotFound", 1, "Network Setting - Sending Error(Response Error)", 2},
        FailedSend{"DeviceOff", 2, "Network Settings - Communication Error(Connection Error)", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FailedSendTest, EndsInSendingFailure) {
    const int fault = GetParam().fault;
    const char* message = GetParam().message;
    const std::size_t requests = GetParam().requests;
    const ParamValues values = writeDeviceFile();
    // For the third case both switches stay off, and the failure comes from the closed port below.
    devsim::SettingsFaults faults;
    faults.fileWrongLogin = fault == 0;
    faults.postNotFound = fault == 1;
    m_devices->side().setFaults(faults);
    if (fault == 2) {
        m_devices->device().http().stopListening();
    }
    auto editor = makeEditor(values);
    QTest::mouseClick(editor->widgets().send, Qt::LeftButton);
    waitUntilIdle(*editor);
    ASSERT_EQ(m_prompter->shown(), std::vector<Shown>{warning(message)});
    ASSERT_EQ(editor->widgets().status->text(), QStringLiteral("Sending Failure"));
    ASSERT_EQ(m_devices->device().http().requests().size(), requests);
    // Even where the POST reached the device, it must not have kept any of the values.
    ASSERT_FALSE(m_devices->device().state().pending.has_value());
    // The settings history records what a device has accepted, so a failed send leaves no entry.
    ASSERT_FALSE(m_folder->exists("SettingH_127_0_91_1.txt"));
}

TEST_F(DetailedWindowsTest, CancelDuringTheLoginProofThenSendAgain) {
    const ParamValues values = writeDeviceFile();
    m_devices->device().http().setFaults(silentDevice());
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    QTest::mouseClick(w.send, Qt::LeftButton);
    // Long enough for the login proof to be under way when "Cancel" is pressed.
    QTest::qWait(200);
    QTest::mouseClick(w.cancel, Qt::LeftButton);
    ASSERT_TRUE(w.send->isVisible() && w.send->isEnabled() && w.restart->isEnabled());
    ASSERT_TRUE(w.cancel->isHidden() && w.close->isEnabled());
    ASSERT_EQ(w.status->text(), QString());

    // Sent again while the first worker still waits: the late one changes nothing.
    m_devices->device().http().setFaults({});
    // The answer is meant for the second send; the cancelled one must not reach its question and
    // use it up.
    m_prompter->queueAnswer(PromptAnswer::No);
    QTest::mouseClick(w.send, Qt::LeftButton);
    waitUntilIdle(*editor);
    ASSERT_EQ(w.status->text(), QStringLiteral("Transfer Complete"));
    // Slot 0 belongs to the cancelled worker, which holds it until its request has timed out. The
    // second send had to take another slot meanwhile.
    ASSERT_TRUE(pollUntil([&] { return m_session->board->table.slot(0).key.load() == 0; }, 15s));
    QTest::qWait(150);
    // The question and the reminder that follows No, both from the second send; the late worker
    // added none.
    ASSERT_EQ(m_prompter->shown().size(), std::size_t{2});
    ASSERT_EQ(w.status->text(), QStringLiteral("Transfer Complete"));
    // The cancelled worker never posted.
    int posts = 0;
    // Counts by method, as both workers have sent a login proof and the total would not tell who
    // posted.
    for (const auto& request : m_devices->device().http().requests()) {
        posts += request.method == "POST" ? 1 : 0;
    }
    ASSERT_EQ(posts, 1);
}

// The check runs before anything leaves the editor: no request is made, Setting_o.txt is not
// written, and the field at fault is focused with its text selected for retyping.
TEST_F(DetailedWindowsTest, CheckFailureSelectsItsField) {
    auto editor = makeEditor(deviceValues());
    const auto& w = editor->widgets();
    // One character more than the 63 allowed.
    typeInto(w.smtpServerName, QString(64, QLatin1Char('s')));
    QTest::mouseClick(w.send, Qt::LeftButton);
    ASSERT_EQ(m_prompter->texts(),
              std::vector<std::string>{
                  "The SMTP server name should contain no more than 63 characters."});
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.smtpServerName));
    ASSERT_EQ(w.smtpServerName->selectedText(), QString(64, QLatin1Char('s')));
    ASSERT_TRUE(m_devices->device().http().requests().empty());
    ASSERT_FALSE(m_folder->exists("Setting_o.txt"));
}

TEST_F(DetailedWindowsTest, SlotsFullAndOldSlotsFreedByASendOnly) {
    const ParamValues values = writeDeviceFile();
    // A fixed clock makes the age of each slot exact, however slowly the test runs.
    m_now = 1700000000;
    auto editor = makeEditor(values);
    ExchangeTable& table = m_session->board->table;
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        // The key is the time the slot was taken. Slot 5 gets 1699999699, an age of 301 s, and the
        // others 1699999990, an age of 10 s; equal keys are accepted, and 1700000000 still fits in
        // 32 bits.
        ASSERT_TRUE(table.take(static_cast<std::int32_t>(m_now - (i == 5 ? 301 : 10))));
    }
    // A restart finds no free slot and gives up, though slot 5 is old; it does not clear the
    // table.
    QTest::mouseClick(editor->widgets().restart, Qt::LeftButton);
    ASSERT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Communication Memory Error Re-start this application."});
    m_prompter->clear();
    m_prompter->queueAnswer(PromptAnswer::No);
    // A send frees the old slot first and then takes it, so the same table now lets it through.
    QTest::mouseClick(editor->widgets().send, Qt::LeftButton);
    waitUntilIdle(*editor);
    ASSERT_EQ(editor->widgets().status->text(), QStringLiteral("Transfer Complete"));
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        // Slot 5 is left out because the send used it and may have given it back; the younger ones
        // must still be held.
        ASSERT_TRUE(i == 5 || table.slot(i).key.load() != 0);
    }
}

TEST_F(DetailedWindowsTest, CloseIsRefusedWhileAnExchangeRuns) {
    m_devices->device().http().setFaults(silentDevice());
    auto editor = makeEditor(deviceValues());
    const auto& w = editor->widgets();
    QTest::mouseClick(w.restart, Qt::LeftButton);
    ASSERT_FALSE(w.close->isEnabled());
    // Escape and reject() are both tried, since each would close an ordinary dialog without going
    // through the disabled "Close" button.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    ASSERT_TRUE(editor->isVisible());
    editor->reject();
    ASSERT_TRUE(editor->isVisible());
    // After a cancel the window may close at once, even if the worker is still waiting for the
    // silent device.
    QTest::mouseClick(w.cancel, Qt::LeftButton);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    ASSERT_FALSE(editor->isVisible());
}

TEST_F(DetailedWindowsTest, PageTakesKeysAsOnTheDesktop) {
    CRX5Dset& page = makePage();
    page.activateWindow();
    // A hard check, unlike in makeEditor(): the whole test is about the focus and means nothing in
    // a window that is not active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // Tab goes as the page reads: into the radio pair at the chosen one, then its field.
    page.loginHistoryList()->setFocus(Qt::TabFocusReason);
    // Sends the key to whichever widget has the focus at that moment, so each call goes on from
    // where the last one ended.
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    tab();
    ASSERT_EQ(QApplication::focusWidget(), page.addressRadio());
    tab();
    ASSERT_EQ(QApplication::focusWidget(), page.addressField()->part(0));
    tab();
    // One Tab leaves the address from its first box: the four boxes count as a single stop.
    ASSERT_EQ(QApplication::focusWidget(), page.loginIdField());
    // With the domain chosen the same walk must enter the pair at the other radio and pass by the
    // disabled address.
    QTest::mouseClick(page.domainRadio(), Qt::LeftButton);
    page.loginHistoryList()->setFocus(Qt::TabFocusReason);
    tab();
    ASSERT_EQ(QApplication::focusWidget(), page.domainRadio());
    tab();
    ASSERT_EQ(QApplication::focusWidget(), page.domainField());
    tab();
    ASSERT_EQ(QApplication::focusWidget(), page.loginIdField());

    // Alt and the underlined letter reach the fields.
    QTest::keyClick(&page, Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), page.addressRadio());
    QTest::keyClick(&page, Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), page.passwordField());

    // Enter on the focused "Get Settings" reads the device; "Cancel" has the focus meanwhile
    // and "Get Settings" takes it back.
    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), QString::fromLatin1(kDeviceAddress));
    typeInto(page.loginIdField(), QStringLiteral("admin"));
    typeInto(page.passwordField(), QStringLiteral("secret"));
    typeInto(page.portField(), QString::number(m_devices->port()));
    page.getSettingsButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.getSettingsButton(), Qt::Key_Return);
    // "Get Settings" is hidden during the read and cannot keep the focus, so the button that takes
    // its place must have it, or the keyboard user would lose the place.
    ASSERT_EQ(QApplication::focusWidget(), page.cancelButton());
    waitUntilIdle(page);
    ASSERT_EQ(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    ASSERT_EQ(QApplication::focusWidget(), page.getSettingsButton());
}

TEST_F(DetailedWindowsTest, EditorTakesKeysAsOnTheDesktop) {
    const ParamValues values = writeDeviceFile();
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    // The texts read as before: the mnemonic marks only underline a letter.
    ASSERT_EQ(w.send->text().remove(QLatin1Char('&')), QStringLiteral("Send Settings"));
    ASSERT_EQ(w.restart->text().remove(QLatin1Char('&')), QStringLiteral("RX-5 Restart"));
    ASSERT_EQ(w.close->text().remove(QLatin1Char('&')), QStringLiteral("Close"));

    // An address is one stop, and the groups' frame takes none.
    w.ipAddress->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.subnetMask->part(0));
    // Going back lands on the first box of the address, not on the last, so the stop is the same
    // from both sides.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.ipAddress->part(0));
    // "Close" is the last stop; Tab from there wraps round to the first field.
    w.close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.ipAddress->part(0));
    // Into a radio pair at the chosen radio.
    w.loginPassword->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.dns.off);
    QTest::keyClick(editor.get(), Qt::Key_E, Qt::AltModifier);  // "Wireless LAN ESS-ID"
    ASSERT_EQ(QApplication::focusWidget(), w.dns.off);          // disabled: nothing moves

    // F1 is "Help".
    QTest::keyClick(editor.get(), Qt::Key_F1);
    ASSERT_EQ(m_helpTopic, QStringLiteral("detailed.html#editor"));

    // After a send, and the restart it asks for, the focus is on "Send Settings" again.
    w.send->setFocus(Qt::TabFocusReason);
    // Return works the focused button, so the send starts without the mouse and the focus moves on
    // to "Cancel".
    QTest::keyClick(w.send, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.cancel);
    waitUntilIdle(*editor);
    ASSERT_EQ(w.status->text(), QStringLiteral("Transfer Complete"));
    ASSERT_EQ(QApplication::focusWidget(), w.send);
}

TEST_F(DetailedWindowsTest, ListAndEditorKeepTheirProportions) {
    m_devices->device().update([](devsim::Rx5State& state) {
        // Values that make rows wide or switch fields on, so the sizes are tested with long
        // content.
        state.parameters[5].value = "on";  // dns_enable
        state.parameters[6].value = "255.255.255.255";
        state.parameters[9].value = "Main Office";
    });
    CRX5Dset& page = makePage();
    page.resize(page.sizeHint().expandedTo(QSize(560, 600)));
    readDevice();
    // The columns keep the 210:190 proportion in the font in use, and a mask is never clipped.
    const QTreeWidget* list = page.settingsList();
    const int itemWidth = list->columnWidth(0);
    const int valueWidth = list->columnWidth(1);
    ASSERT_TRUE(itemWidth >= 210 && valueWidth >= 190);
    // The proportion is compared by cross-multiplying, without division: widths of 231 and 209
    // both give 43890. The allowance of 420 equals two pixels of the value column and covers
    // rounding.
    ASSERT_TRUE(std::abs(itemWidth * 190 - valueWidth * 210) <= 210 * 2);
    ASSERT_TRUE(list->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) <
                valueWidth);
    // Each label has to fit its column in the font in use, so a longer label added to the table
    // fails here instead of being cut off.
    for (const ParamLabel& label : kParamLabels) {
        ASSERT_TRUE(list->fontMetrics().horizontalAdvance(qtText(label.label)) < itemWidth);
    }

    // Built from the rows just read. If the read went wrong and the list is not complete, an empty
    // set is used, so the size checks still run.
    auto editor =
        makeEditor(page.controller().rows().size() == 26 ? valuesOfRows(page.controller().rows())
                                                         : ParamValues{});
    // Every address field shows a whole address.
    const int address = editor->widgets().ipAddress->width();
    // Room for four groups of the widest three digits; the dots and frames come on top, so this is
    // the least width, not the exact one.
    ASSERT_TRUE(address >= 4 * editor->fontMetrics().horizontalAdvance(QStringLiteral("255")));
    // At the font in use it fits a 1280x800 screen; a smaller one scrolls the groups.
    ASSERT_TRUE(editor->fullSize().width() < 1152 && editor->fullSize().height() < 720);
    editor->resize(editor->fullSize());
    QTest::qWait(50);  // the layout follows the new size

    // RX5_SCREENSHOT_DIR=docs keeps the pictures for docs/rx5uty.md.
    QString folder = qEnvironmentVariable("RX5_SCREENSHOT_DIR");
    // Without the variable the pictures go to the test's own folder, so grabbing and saving are
    // tested in each run without touching the documents.
    if (folder.isEmpty()) {
        folder = QString::fromStdString(m_folder->path().string());
    }
    ASSERT_TRUE(page.grab().save(QDir(folder).filePath(QStringLiteral("rx5uty-detailed.png"))));
    ASSERT_TRUE(editor->grab().save(QDir(folder).filePath(QStringLiteral("rx5uty-editor.png"))));
}

// On a screen too low for the groups they scroll up and down only, even when the desktop, at a
// fractional scale factor, gives the editor a pixel less than its full width; a field reached by
// its Alt key scrolls into view.
TEST_F(DetailedWindowsTest, GroupsScrollOnlyUpAndDownOnALowScreen) {
    auto editor = makeEditor(deviceValues());
    // A const pointer: the test looks at the scroll bars but leaves the scrolling to the editor.
    const auto* scroll = editor->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll != nullptr);
    // One pixel narrower than the full width and half as high: the height must bring up the
    // vertical bar, while the missing pixel must not bring up the horizontal one.
    editor->resize(editor->fullSize().width() - 1, editor->fullSize().height() / 2);
    QTest::qWait(50);  // the layout follows the new size
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    ASSERT_FALSE(scroll->horizontalScrollBar()->isVisible());

    const QWidget* timeDifference = editor->widgets().timeDiff;
    // An empty visible region means the field is scrolled out of sight. Checking this first proves
    // that the Alt key below is what brings it into view.
    ASSERT_TRUE(timeDifference->visibleRegion().isEmpty());
    QTest::keyClick(editor.get(), Qt::Key_N, Qt::AltModifier);  // "Time Difference"
    ASSERT_EQ(QApplication::focusWidget(), timeDifference);
    ASSERT_FALSE(timeDifference->visibleRegion().isEmpty());
}
