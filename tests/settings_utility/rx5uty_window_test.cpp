/*
 * Drives the whole settings utility through its real windows with key and mouse events, while
 * simulated devices answer on loopback. A test starts the application first, then the devices,
 * whose ports are typed into the search page, and then searches, edits and reads the results back
 * from widgets, stored preferences and the devices themselves. Messages do not open on the screen
 * but go to a scripted prompter, which records them and hands out queued answers. Modal dialogs
 * are answered from a timer, because the call that opens one does not return until it closes.
 */
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

#include "common/ui/window_placement.h"
#include "devsim/udp_device.h"
#include "settings_utility/discovery/network_settings_dialog.h"
#include "settings_utility/shell/about_dialog.h"
#include "settings_utility/shell/application.h"
#include "settings_utility/shell/deferred_icon_style.h"
#include "settings_utility/shell/help_window.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_prompter.h"

using rx5::PromptAnswer;
using rx5::PromptButtons;
using rx5::PromptIcon;
using rx5::discovery::AdapterAddresses;
using rx5::discovery::CInitSet;
using rx5::discovery::CRX5Init;
using rx5::discovery::NetworkCard;
using rx5::discovery::NetworkInitialization;
using rx5::discovery::SearchMode;
using rx5::shell::CMainFrame;
using rx5::shell::CRX5UtyApp;
using Shown = rx5::test::ScriptedPrompter::Shown;

namespace {

// The PC's adapters as the tests give them: two addresses on one adapter, none on another.
const std::vector<AdapterAddresses> kAdapters = {
    {{{"192.0.2.10", "255.255.255.0"}, {"192.0.2.11", "255.255.255.0"}}},
    {{}},
};

// The PC's cards as the tests give them: loopback, where the simulated devices are, a card
// without an IPv4 address and one with two that does not exist on this machine.
const std::vector<NetworkCard> kNetworkCards = {
    {"lo", {{{127, 0, 0, 1}, {255, 0, 0, 0}, {127, 255, 255, 255}}}},
    {"rx5bare0", {}},
    {"rx5test1",
     {{{192, 0, 2, 10}, {255, 255, 255, 0}, {192, 0, 2, 255}},
      {{198, 51, 100, 10}, {255, 255, 255, 0}, {198, 51, 100, 255}}}},
};

// The labels of a menu's items and of those checked.
std::pair<QStringList, QStringList> menuItems(const QMenu* menu) {
    QStringList labels;
    QStringList checked;
    // Both lists keep the order of the menu, so a test can compare them with exact label lists and
    // notices a moved item as well as a missing one.
    for (const QAction* action : menu->actions()) {
        labels.append(action->text());
        if (action->isChecked()) {
            checked.append(action->text());
        }
    }
    return {labels, checked};
}

// Calls `open`, which opens a modal dialog of type T, and runs `answer` on the dialog once it
// shows. True when `answer` ran and no check failed: a failed check inside `answer` only leaves
// the lambda, so the caller stops the test on false. A dialog left open by a failed check, or any
// other modal window still open after 5 seconds, is closed so that `open` returns.
template <typename T>
[[nodiscard]] bool answerModal(const std::function<void()>& open,
                               const std::function<void(T*)>& answer) {
    bool answered = false;
    QElapsedTimer started;
    started.start();
    // The timer fires inside the event loop that the modal dialog runs, which is the only place
    // where test code can act while `open` is blocked. It is a local object, so polling ends when
    // this function returns and the captured references cannot be used afterwards.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal); dialog != nullptr && !answered) {
            // Set before `answer` runs: an answer that waits or handles events lets this timer
            // fire again, and the same dialog would otherwise be answered a second time from
            // within itself.
            answered = true;
            answer(dialog);
            // A failed QCOMPARE or QVERIFY returns from the lambda before the step that closes the
            // dialog, and `open` would then stay blocked.
            if (QTest::currentTestFailed() && dialog->isVisible()) {
                dialog->reject();
            }
        } else if (modal != nullptr && started.elapsed() > 5000) {
            modal->close();
        }
    });
    // Has to come before `open`, which blocks; a timer started after it would begin only when the
    // dialog had gone.
    poll.start(20);
    open();
    // An answer that never ran counts as a failure too, so a dialog that does not open cannot pass
    // unnoticed.
    return answered && !QTest::currentTestFailed();
}

void typeInto(QLineEdit* field, const QString& text) {
    // With everything selected the first typed character replaces the old content. An empty `text`
    // sends no key and so leaves the field as it was; use clear() for that.
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Calls `seen` for every event of the application while it lives.
class EventProbe final : public QObject {
public:
    explicit EventProbe(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen)) {
        // A filter on the application object sees an event before its receiver does, for objects
        // that did not exist yet when the probe was made.
        qApp->installEventFilter(this);
    }
    // Taken off before m_seen is destroyed, so that no event calls a function that is gone.
    ~EventProbe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_seen(watched, event);
        // Returning false passes the event on, so the probe watches without changing what the
        // application does.
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

// Sends one half of a key stroke, which QTest::keyClick cannot do: a test can hold keys down,
// repeat them or release one of several. The event carries Control and no text, so nothing is
// typed into a field.
void sendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::ControlModifier, QString(), autoRepeat);
    // sendEvent delivers before it returns and does not take ownership, so the event may live on
    // the stack.
    QApplication::sendEvent(to, &event);
}

}  // namespace

// Qt Test runs the private slots as tests in the order of their declaration, with init() before
// and cleanup() after each, and once for each row where a slot of the same name ending in _data
// supplies rows. The tests share the members below but no state: init() and cleanup() renew them.
class TestRX5Uty : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchSelectAndSendGivesTheDevicesResult();
    void listShowsArrivalsOnTopThenSortsAtTheEnd();
    void changeSettingsNeedsASelectedDevice();
    void failedCheckKeepsTheDialogOpen();
    void silentDeviceGetsAMessageAndTheNextSearchWorks();
    void typedAddressesGetTheirChecksMessages();
    void networkSettingsDialogIsSizedToItsContent();
    void ctrlYNTogglesThePortFields();
    void keysReachEveryControlAsOnTheDesktop();
    void networkSettingsTakesKeysAsOnTheDesktop();
    void searchingWindowHidesOnEscapeAndClosesAtTheEnd();
    void firstStartStoresLoginHistoryOn();
    void storedCommunicationTimeIsReadAndMarked_data();
    void storedCommunicationTimeIsReadAndMarked();
    void menuCommandsStoreTheirValues();
    void windowIsPlacedFromTheStoredPositionOrAtTheOrigin();
    void aPositionPartlyOffTheScreenIsMovedOntoIt();
    void frameCornerIsPlacedBeforeTheDesktopSeesTheWindow_data();
    void frameCornerIsPlacedBeforeTheDesktopSeesTheWindow();
    void clearLoginHistoryAsksTwice();
    void secondInstanceIsRefused();
    void adapterListShowsThePCsAddresses();
    void helpAndAbout();
    void helpExplainsEveryMessageAndClosesWithEscape();
    void pagePictureIsDrawnWithWhiteTransparent();
    void deferredIconsAreTheStylesOwn();
    void searchNetworkMenuChoosesAndKeepsTheCard();
    void ctrlCCopiesTheSelectedRowsOrAll();

private:
    // Helpers stand outside the private slots section, otherwise Qt Test would try to run those
    // without parameters as tests.
    CRX5UtyApp::Options testOptions() const;
    CRX5UtyApp& startApp();
    // Needs startApp() first, since it goes through m_app without a check.
    CRX5Init& page() { return *m_app->mainFrame()->searchPage(); }
    void startDevices(std::vector<devsim::SimulatedDevice> devices);
    void searchToEnd();

    // Members are destroyed from the last to the first, so the application goes before the
    // prompter and the settings object it was given, and the folder that holds its files goes
    // last.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_store;
    rx5::test::ScriptedPrompter m_prompter;
    std::unique_ptr<CRX5UtyApp> m_app;
    std::unique_ptr<devsim::UdpDevice> m_devices;
};

// Gives each test an empty folder and therefore empty preferences. A test that needs a stored
// value writes it to m_store before startApp().
void TestRX5Uty::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Preferences, data files and the instance lock all live in this test's own folder.
    m_store = std::make_unique<QSettings>(m_folder->filePath(QStringLiteral("RX5Uty.conf")),
                                          QSettings::IniFormat);
    // Drops the messages shown and the answers queued by the test before, so counts of shown
    // messages start at zero.
    m_prompter = {};
}

// Takes the application down before the devices it talks to, lets queued events run, and then
// fails the test if a window is still visible. A test that opens the help or another window of its
// own therefore has to close it.
void TestRX5Uty::cleanup() {
    m_app.reset();
    m_devices.reset();
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QVERIFY2(!window->isVisible(), qPrintable(window->metaObject()->className()));
    }
}

// Settings that keep a test on this machine and short: packets go to loopback, adapters and cards
// are the fixed lists above, and all files go under m_folder. Each call gives the same folders,
// which matters when two applications are made in one test.
CRX5UtyApp::Options TestRX5Uty::testOptions() const {
    CRX5UtyApp::Options options;
    options.network.broadcastAddress =
        QHostAddress(QString::fromLatin1(rx5::test::kLoopbackBroadcast));
    // The waits in the tests allow 5 or 10 seconds, far more than these times, so a slow machine
    // does not fail them. Raising a time here means checking those limits as well.
    options.network.searchDuration = std::chrono::milliseconds(600);
    options.network.settingReplyWait = std::chrono::milliseconds(1000);
    // Two applications with the same lock folder count as two instances; a test that wants them
    // independent has to give one another folder.
    options.lockFolder = m_folder->path();
    options.dataFolder = m_folder->filePath(QStringLiteral("data"));
    options.adapterSource = [] { return kAdapters; };
    options.network.networkCards = [] { return kNetworkCards; };
    options.programFolder = QStringLiteral(RX5UTY_DIR);
    return options;
}

// Can be called again in one test to act as the next start; m_store stays, so the new application
// reads what the last one left. Tests that do this reset m_app first, so that the old application
// has ended before the new one is made.
CRX5UtyApp& TestRX5Uty::startApp() {
    m_app = std::make_unique<CRX5UtyApp>(m_prompter, *m_store, testOptions());
    if (!m_app->start()) {
        // Ends the test program at once. An application that did not start has no main frame, and
        // the next call of page() would go through a null pointer.
        qFatal("RX5Uty did not start");
    }
    return *m_app;
}

// Call after startApp(), because the ports are typed into the page. An empty vector is allowed and
// gives a network on which nothing answers.
void TestRX5Uty::startDevices(std::vector<devsim::SimulatedDevice> devices) {
    devsim::UdpDeviceOptions options;
    // Port 0 lets the system choose a free port, so runs side by side do not collide. The number
    // is known only once the device object exists, which is why it is built before the fields are
    // filled.
    options.listenPort = 0;
    options.devices = std::move(devices);
    m_devices = std::make_unique<devsim::UdpDevice>(options);
    // The ports go in through the hidden fields, as a user of the older model would.
    typeInto(page().sendPortField(), QString::number(m_devices->port()));
    typeInto(page().receivePortField(), QString::number(rx5::test::freeUdpPort()));
}

void TestRX5Uty::searchToEnd() {
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    // Proves that the click started a search. Without it the wait below would succeed at once on a
    // button that had never been disabled. A failed check here leaves only this helper; the
    // calling test goes on but is marked as failed.
    QVERIFY(!page().searchButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(page().searchButton()->isEnabled(), 10000);
}

void TestRX5Uty::searchSelectAndSendGivesTheDevicesResult() {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QTreeView* list = page().resultView();
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("10.0.0.1"));
    QCOMPARE(list->model()->index(1, 2).data().toString(), QStringLiteral("00-80-92-00-00-02"));

    list->setCurrentIndex(list->model()->index(1, 0));
    // The click returns only when the dialog has closed, so it is wrapped in a lambda for
    // answerModal to call once its timer runs.
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    QVERIFY(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Network Settings"));
        QCOMPARE(dialog->macField()->text(), QStringLiteral("00-80-92-00-00-02"));
        QVERIFY(dialog->macField()->isReadOnly());
        QCOMPARE(dialog->ipField()->text(), std::string("10.0.0.2"));
        QVERIFY(dialog->sendButton()->isDefault());
        // Only the last part changes, from 2 to 77. The address stays in the same network and
        // belongs to no other device, so the checks let it through and "Send" closes the dialog.
        dialog->ipField()->setText(QStringLiteral("10.0.0.77"));
        QTest::keyClicks(dialog->loginIdField(), QStringLiteral("vyx-user"));
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("qmr-tulvex"));
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    }));
    // The message depends on the device's reply, which arrives after the dialog has closed, so it
    // has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter.shown().size(), std::size_t{1}, 5000);
    QCOMPARE(m_prompter.shown().front(),
             (Shown{"Settings Completed", PromptIcon::Information, PromptButtons::Ok}));
    // The page sets a busy cursor of its own while it waits for the device; a cleared attribute
    // shows that it was taken back.
    QVERIFY(!page().testAttribute(Qt::WA_SetCursor));
    // Read from the simulated device, so this proves that the setting arrived and was applied, not
    // only that a message appeared.
    QCOMPARE(m_devices->devices()[1].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 77}));
    // The list keeps the former address until the next search.
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("10.0.0.2"));
}

void TestRX5Uty::listShowsArrivalsOnTopThenSortsAtTheEnd() {
    startApp();
    std::vector<devsim::SimulatedDevice> devices = devsim::makeDevices(3);
    // The addresses are chosen so that the three possible orders differ: by arrival 30, 2, 10, by
    // number 2, 10, 30, and as text 10, 2, 30.
    devices[0].ip = {10, 0, 0, 30};
    devices[2].ip = {10, 0, 0, 10};
    startDevices(devices);  // arrival order 10.0.0.30, 10.0.0.2, 10.0.0.10
    QTreeView* list = page().resultView();
    // The list as it stands when the last device has arrived, while the search still runs.
    QStringList onArrival;
    SearchMode modeOnArrival = SearchMode::Idle;
    // Context object of the connection below. It is declared after the variables the lambda refers
    // to, so it is destroyed first and the connection ends before they do.
    QObject arrivals;
    connect(&page().network(), &NetworkInitialization::deviceFound, &arrivals, [&](int tableIndex) {
        // Table indexes count from 0, so 2 is the third and last device.
        if (tableIndex != 2) {
            return;
        }
        modeOnArrival = page().network().mode();
        // The rows are copied inside the signal handler because the sort at the end of the search
        // changes them; reading the list after the wait could already show the sorted order.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            onArrival.append(list->model()->index(row, 0).data().toString());
        }
    });
    // Clicked directly and not through searchToEnd(), which would return only when the list had
    // been sorted.
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 3, 5000);
    QCOMPARE(modeOnArrival, SearchMode::Searching);
    // Each arrival goes in at the top, so the order is the reverse of 30, 2, 10.
    QCOMPARE(onArrival, (QStringList{"10.0.0.10", "10.0.0.2", "10.0.0.30"}));
    QTRY_VERIFY_WITH_TIMEOUT(page().searchButton()->isEnabled(), 10000);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("10.0.0.2"));
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("10.0.0.10"));
    QCOMPARE(list->model()->index(2, 0).data().toString(), QStringLiteral("10.0.0.30"));
    QVERIFY(m_prompter.shown().empty());
}

void TestRX5Uty::changeSettingsNeedsASelectedDevice() {
    startApp();
    startDevices(devsim::makeDevices(1));
    searchToEnd();
    QTreeView* list = page().resultView();
    // Makes the starting point certain, whatever selection the search left behind.
    list->clearSelection();
    const Shown selectDevice{"Please select a Device.", PromptIcon::Warning, PromptButtons::Ok};

    // With one device the list is empty below its first row, so a point 5 pixels above the lower
    // edge hits no item.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(5, list->viewport()->height() - 5));
    QCOMPARE(m_prompter.shown(), std::vector<Shown>{selectDevice});

    QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.shown(), (std::vector<Shown>{selectDevice, selectDevice}));

    // A double-click on a row opens the dialog for that row; Cancel changes nothing.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // A single click first, as a user would select the row, so the double-click meets a selected
    // device.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    const auto doubleClickRow = [&] {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    };
    QVERIFY(answerModal<CInitSet>(doubleClickRow, [](CInitSet* dialog) {
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }));
    // Still the two messages from before: opening and cancelling the dialog adds none, and the
    // device has received no setting.
    QCOMPARE(m_prompter.shown().size(), std::size_t{2});
    QVERIFY(m_devices->receivedSettings().empty());
}

void TestRX5Uty::failedCheckKeepsTheDialogOpen() {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QTreeView* list = page().resultView();
    list->setCurrentIndex(list->model()->index(0, 0));
    std::vector<std::string> openAfterSend;
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    QVERIFY(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        for (const char* address : {"0.0.0.0", "10.0.0.255", "10.0.0.2"}) {
            dialog->ipField()->setText(QString::fromLatin1(address));
            QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
            // Visibility is noted here and compared after the dialog has gone, so the result lists
            // each address that left it open.
            if (dialog->isVisible()) {
                openAfterSend.push_back(address);
            }
        }
        dialog->ipField()->setText(QStringLiteral("10.0.0."));  // a blank part reads as 0
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        if (dialog->isVisible()) {
            openAfterSend.push_back("10.0.0.");
        }
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }));
    QCOMPARE(openAfterSend,
             (std::vector<std::string>{"0.0.0.0", "10.0.0.255", "10.0.0.2", "10.0.0."}));
    QCOMPARE(
        m_prompter.texts(),
        (std::vector<std::string>{"IP Address Error", "Address Setting Error",
                                  "The same IP address already exists.", "Address Setting Error"}));
}

void TestRX5Uty::silentDeviceGetsAMessageAndTheNextSearchWorks() {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    // Set after the search, since silent devices would not have been found. They still take in
    // packets, which the count of received settings below relies on.
    m_devices->setFaults({.silent = true});
    QTreeView* list = page().resultView();
    list->setCurrentIndex(list->model()->index(1, 0));
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    QVERIFY(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        dialog->ipField()->setText(QStringLiteral("10.0.0.77"));
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    }));
    // This wait ends when the setting has reached the device. The reply wait of 1000 ms is then
    // still running, which gives the next two checks a moment with a busy cursor and no message.
    QTRY_VERIFY_WITH_TIMEOUT(m_devices->receivedSettings().size() == 1, 5000);
    QVERIFY(m_prompter.shown().empty());
    QCOMPARE(page().cursor().shape(), Qt::BusyCursor);  // while the device is waited for
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter.shown().size(), std::size_t{1}, 5000);
    // The text names 10 seconds although testOptions() waits only 1000 ms, so it does not tell how
    // long this test waited.
    QCOMPARE(m_prompter.shown().front(),
             (Shown{"The device did not answer the setting within 10 seconds.", PromptIcon::Warning,
                    PromptButtons::Ok}));
    QVERIFY(!page().testAttribute(Qt::WA_SetCursor));

    // With the fault cleared, a full search has to work again. The message count stays at 1, so
    // the earlier timeout leaves no late message behind.
    m_devices->setFaults({});
    searchToEnd();
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(m_prompter.shown().size(), std::size_t{1});
}

void TestRX5Uty::typedAddressesGetTheirChecksMessages() {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QTreeView* list = page().resultView();
    list->setCurrentIndex(list->model()->index(0, 0));  // 10.0.0.1, mask 255.255.255.0
    struct Case {
        const char* ip;    // typed over the field's whole content
        const char* mask;  // typed the same way when not empty
        // In the order in which they appear; one case can give a message while typing and another
        // on "Send".
        std::vector<const char*> messages;
    };
    // Each case opens a new dialog on the same row. The accepted address stands last because its
    // message waits for the device's reply; a case after it could show its own message first and
    // upset the order compared below.
    const Case cases[] = {
        {"255.255.255.255", "", {"IP Address Error"}},
        {"0.0.0.0", "", {"IP Address Error"}},
        // Said at once; the last box then holds 255, which "Send" refuses.
        {"10.0.0.300",
         "",
         {"300 is not a valid entry. Please specify a value between 0 and 255.",
          "Address Setting Error"}},
        {"10.0.0.0", "", {"Address Setting Error"}},
        {"10.0.0.2", "", {"The same IP address already exists."}},
        {"192.168.100.200", "255.255.0.0", {"Settings Completed"}},
    };
    // Keys go where the keyboard focus is, as on a desktop.
    const auto type = [](const char* text) {
        // The focus is asked for again at each key, because typing an address moves it from one
        // box to the next. Keys sent to a fixed widget would all land in the first box.
        for (const char* key = text; *key != '\0'; ++key) {
            QTest::keyClick(QApplication::focusWidget(), *key);
        }
    };
    QStringList typed;
    for (const Case& c : cases) {
        const auto changeSettings = [&] {
            QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
        };
        QVERIFY(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
            // Keys follow the focus, and the focus is in the dialog only when its window is
            // active; without the wait the first keys could go to the main window.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // The dialog opens with the address's first box selected: typing replaces it.
            QCOMPARE(QApplication::focusWidget(), dialog->ipField()->part(0));
            type(c.ip);
            if (*c.mask != '\0') {
                // Gives the focus as the Tab key would, so that typing replaces the old mask and
                // is not added to it.
                dialog->maskField()->setFocus(Qt::TabFocusReason);
                type(c.mask);
            }
            typed.append(QString::fromStdString(dialog->ipField()->text() + " " +
                                                dialog->maskField()->text()));
            QTest::keyClicks(dialog->loginIdField(), QStringLiteral("vyx-user"));
            QTest::keyClicks(dialog->passwordField(), QStringLiteral("qmr-tulvex"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "Send" is the default
            // A refused address leaves the dialog open, and it has to close before the next case
            // can open its own.
            if (dialog->isVisible()) {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            }
        }));
    }
    QStringList expected;
    // Flattens the messages of the cases into one list: 1 + 1 + 2 + 1 + 1 + 1 = 7.
    for (const Case& c : cases) {
        for (const char* message : c.messages) {
            expected.append(QString::fromLatin1(message));
        }
    }
    // The last of the seven comes only with the device's reply; the others have been shown while
    // the dialogs were open.
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter.texts().size(), std::size_t(expected.size()), 5000);
    QStringList messages;
    for (const std::string& text : m_prompter.texts()) {
        messages.append(QString::fromStdString(text));
    }
    QCOMPARE(typed, (QStringList{"255.255.255.255 255.255.255.0", "0.0.0.0 255.255.255.0",
                                 "10.0.0.255 255.255.255.0", "10.0.0.0 255.255.255.0",
                                 "10.0.0.2 255.255.255.0", "192.168.100.200 255.255.0.0"}));
    QCOMPARE(messages, expected);
    // Of the six cases only the last may reach the device, so its address and mask are the ones
    // left there.
    QCOMPARE(m_devices->devices()[0].ip, (std::array<std::uint8_t, 4>{192, 168, 100, 200}));
    QCOMPARE(m_devices->devices()[0].mask, (std::array<std::uint8_t, 4>{255, 255, 0, 0}));
}

void TestRX5Uty::networkSettingsDialogIsSizedToItsContent() {
    startApp();
    startDevices(devsim::makeDevices(1));
    searchToEnd();
    page().resultView()->setCurrentIndex(page().resultView()->model()->index(0, 0));
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    QVERIFY(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        // Sizes and position are final only when the window has been shown, so nothing is measured
        // before that.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Narrower than the main window it comes from; the address fields as wide as four
        // boxes of three digits, the MAC address as wide as its text needs.
        QVERIFY2(dialog->width() < m_app->mainFrame()->width(),
                 qPrintable(QString::number(dialog->width())));
        for (rx5::Ipv4Field* field : {dialog->ipField(), dialog->maskField()}) {
            // Equal to the size hint means that the layout has not stretched the field to fill the
            // row.
            QCOMPARE(field->width(), field->sizeHint().width());
        }
        QLineEdit* mac = dialog->macField();
        // The text has to be narrower than the inside of the field, or part of the MAC address
        // would be hidden. The next check sets the upper limit.
        QVERIFY(mac->fontMetrics().horizontalAdvance(mac->text()) < mac->contentsRect().width());
        QVERIFY(mac->width() <= 2 * dialog->ipField()->width());
        // Equal limits give the dialog a fixed size.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        // Centred over the main window, with its whole frame on the screen.
        const QRect frame(dialog->pos(),
                          dialog->size().grownBy(rx5::expectedFrameMargins(*dialog)));
        QVERIFY(dialog->screen()->availableGeometry().contains(frame));
        // Allows one pixel in each direction, because halving an odd width or height rounds.
        QVERIFY((frame.center() - m_app->mainFrame()->frameGeometry().center()).manhattanLength() <=
                2);
        // Closes the dialog so that the click which opened it returns.
        QTest::keyClick(dialog, Qt::Key_Escape);
    }));
}

void TestRX5Uty::ctrlYNTogglesThePortFields() {
    startApp();
    CRX5Init& searchPage = page();
    QVERIFY(!searchPage.portFieldsShown());
    QCOMPARE(searchPage.sendPortField()->text(), QStringLiteral("62102"));
    QCOMPARE(searchPage.receivePortField()->text(), QStringLiteral("62100"));

    QWidget* target = searchPage.searchButton();
    // A widget gets the keyboard focus only in the active window, and the page listens to keys on
    // their way to the focused control.
    QApplication::setActiveWindow(m_app->mainFrame());
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // The keys are pressed one by one and not released, so the page sees all three held. The
    // fields start hidden, the first N shows them, its repeat hides them and the N after a release
    // shows them again.
    sendKey(target, QEvent::KeyPress, Qt::Key_Control);
    sendKey(target, QEvent::KeyPress, Qt::Key_Y);
    QVERIFY(!searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyPress, Qt::Key_N);
    QVERIFY(searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyPress, Qt::Key_N, true);  // auto-repeat toggles again
    QVERIFY(!searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyRelease, Qt::Key_N);
    sendKey(target, QEvent::KeyPress, Qt::Key_N);
    QVERIFY(searchPage.portFieldsShown());
    // With Y up, another N must change nothing, so the fields stay as the last toggle left them.
    sendKey(target, QEvent::KeyRelease, Qt::Key_Y);
    sendKey(target, QEvent::KeyPress, Qt::Key_N);
    QVERIFY(searchPage.portFieldsShown());

    // Typed ports: at most 7 characters, low 16 bits, empty is 0.
    typeInto(searchPage.sendPortField(), QStringLiteral("65537"));
    // 65537 is 65536 + 1, and the low 16 bits are 1. The network object follows the field without
    // any further command.
    QCOMPARE(searchPage.network().sendPort(), std::uint16_t{1});
    searchPage.receivePortField()->clear();
    QCOMPARE(searchPage.network().receivePort(), std::uint16_t{0});
    typeInto(searchPage.receivePortField(), QStringLiteral("62a015"));  // digits only
    // The letter is dropped as it is typed and the digits around it close up.
    QCOMPARE(searchPage.receivePortField()->text(), QStringLiteral("62015"));
    QCOMPARE(searchPage.network().receivePort(), std::uint16_t{62015});
}

void TestRX5Uty::keysReachEveryControlAsOnTheDesktop() {
    startApp();
    startDevices(devsim::makeDevices(2));
    CMainFrame* frame = m_app->mainFrame();
    QApplication::setActiveWindow(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    QTreeView* list = page().resultView();

    // The texts read as before: the mnemonic marks only underline a letter.
    QCOMPARE(page().searchButton()->text().remove(QLatin1Char('&')), QStringLiteral("Search"));
    QCOMPARE(page().changeSettingsButton()->text().remove(QLatin1Char('&')),
             QStringLiteral("Change Settings"));
    auto* sheet = qobject_cast<QTabWidget*>(frame->view()->sheet());
    QCOMPARE(sheet->tabText(0).remove(QLatin1Char('&')), QStringLiteral("Network Initialization"));
    QCOMPARE(sheet->tabText(1).remove(QLatin1Char('&')),
             QStringLiteral("Detailed Network Settings"));

    // Enter on a focused button presses it; the button has the focus again after the search.
    page().searchButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page().searchButton(), Qt::Key_Return);
    QVERIFY(!page().searchButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(page().searchButton()->isEnabled(), 10000);
    // Asks the window for its own focus widget. That one is kept even while another window is
    // active, whereas QApplication::focusWidget() depends on which window is active now.
    QCOMPARE(frame->focusWidget(), page().searchButton());
    QCOMPARE(list->model()->rowCount(), 2);
    QApplication::setActiveWindow(frame);  // the Searching window had it meanwhile
    QVERIFY(QTest::qWaitForWindowActive(frame));

    // Tab goes as the page reads (the tabs and the computer's addresses are no stops); Alt and
    // the underlined letter reach the list and the buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page().changeSettingsButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page().searchButton());
    // The shortcut goes to the window, not to the control, because a mnemonic has to work wherever
    // the focus is.
    QTest::keyClick(frame, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(frame, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(sheet->currentIndex(), 1);
    QTest::keyClick(frame, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(sheet->currentIndex(), 0);

    // Enter on a device is "Change Settings".
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(1, 0));
    QString mac;
    const auto pressEnter = [&] {
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();  // the dialog opens once the key has been delivered
    };
    QVERIFY(answerModal<CInitSet>(pressEnter, [&](CInitSet* dialog) {
        // The MAC address tells which row the dialog was opened for. It is kept and compared after
        // the dialog has closed.
        mac = dialog->macField()->text();
        dialog->reject();
    }));
    QCOMPARE(mac, QStringLiteral("00-80-92-00-00-02"));

    // F1 opens the help.
    QApplication::setActiveWindow(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_F1);
    QVERIFY(frame->helpWindow() && frame->helpWindow()->isVisible());
    // cleanup() fails on any window left visible, so the help has to go before the test ends.
    frame->helpWindow()->close();
}

void TestRX5Uty::networkSettingsTakesKeysAsOnTheDesktop() {
    startApp();
    startDevices(devsim::makeDevices(1));
    searchToEnd();
    page().resultView()->setCurrentIndex(page().resultView()->model()->index(0, 0));
    QStringList order;
    QStringList labels;
    bool helpShown = false;
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    QVERIFY(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Tab goes as the dialog reads, an address being one stop.
        const std::vector<std::pair<QWidget*, QString>> names = {
            {dialog->ipField()->part(0), "IP Address"},
            {dialog->macField(), "MAC Address"},
            {dialog->maskField()->part(0), "Subnet mask"},
            {dialog->loginIdField(), "Login ID"},
            {dialog->passwordField(), "Password"},
            {dialog->sendButton(), "Send"},
            {dialog->cancelButton(), "Cancel"}};
        // Seven stops and eight steps: the last entry shows that Tab returns from "Cancel" to the
        // address.
        for (int i = 0; i < 8; ++i) {
            const auto named = std::find_if(names.begin(), names.end(), [](const auto& n) {
                return n.first == QApplication::focusWidget();
            });
            // The focus is named before Tab is pressed, so the first entry is where the dialog
            // starts. A question mark stands for a stop that is not in the table and makes the
            // comparison fail.
            order.append(named != names.end() ? named->second : QStringLiteral("?"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            // Only a label with a buddy can pass its Alt letter on to a field; plain text labels
            // are left out.
            if (label->buddy() != nullptr) {
                labels.append(label->text());
            }
        }
        QTest::keyClick(dialog, Qt::Key_L, Qt::AltModifier);
        QVERIFY(dialog->loginIdField()->hasFocus());
        QTest::keyClick(dialog, Qt::Key_F1);
        // The help is looked for among all top-level windows while the dialog is still open,
        // because it must appear although the dialog is modal.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            helpShown =
                helpShown || (window->isVisible() && qobject_cast<rx5::shell::HelpWindow*>(window));
        }
        // Closes the dialog through its mnemonic, so this key is tested as well: if it failed,
        // answerModal would close the dialog only after 5 seconds.
        QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);  // "Cancel"
    }));
    QCOMPARE(order, (QStringList{"IP Address", "MAC Address", "Subnet mask", "Login ID", "Password",
                                 "Send", "Cancel", "IP Address"}));
    QCOMPARE(labels, (QStringList{"IP &Address", "&MAC Address", "Su&bnet mask", "&Login ID",
                                  "&Password"}));
    QVERIFY(helpShown);
    // The help outlives the dialog it was opened from and has to be closed separately for
    // cleanup().
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<rx5::shell::HelpWindow*>(window)) {
            window->close();
        }
    }
}

void TestRX5Uty::searchingWindowHidesOnEscapeAndClosesAtTheEnd() {
    startApp();
    // No device answers, so the search runs for its full 600 ms and leaves time to look at the
    // window.
    startDevices({});
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    // A QPointer turns null when the window is deleted, which is what the end of the test waits
    // for; a plain pointer would be left dangling.
    QPointer<QDialog> searching = page().searchingWindow();
    QVERIFY(searching);
    QVERIFY(searching->isVisible());
    QVERIFY(!page().changeSettingsButton()->isEnabled());
    // Centred on the property sheet, less 100 and 80 pixels.
    QWidget* sheet = m_app->mainFrame()->view()->sheet();
    // The sheet is a child widget, so its corner has to be turned into screen coordinates before
    // it is compared with the position of a window.
    const QPoint sheetAt = sheet->mapToGlobal(QPoint(0, 0));
    QCOMPARE(searching->pos(), QPoint(sheetAt.x() + sheet->width() / 2 - 100,
                                      sheetAt.y() + sheet->height() / 2 - 80));
    QTest::keyClick(searching, Qt::Key_Escape);
    QVERIFY(!searching->isVisible());
    // Escape takes away the window only; the search itself goes on to its end.
    QCOMPARE(page().network().mode(), SearchMode::Searching);
    QTRY_VERIFY_WITH_TIMEOUT(page().searchButton()->isEnabled(), 10000);
    // Waited for separately, as the window may be deleted slightly later than the button is
    // enabled.
    QTRY_VERIFY(!searching);
    QVERIFY(page().changeSettingsButton()->isEnabled());
}

void TestRX5Uty::firstStartStoresLoginHistoryOn() {
    // Makes sure that the 1 found below was written by the start and was not there before.
    QVERIFY(!m_store->contains(QStringLiteral("MainFrame/hist")));
    startApp();
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/hist")).toInt(), 1);
    QVERIFY(m_app->mainFrame()->session().loginHistory);
    QCOMPARE(m_app->mainFrame()->session().communicationTime, 3);
    // Brings the check marks up to date by hand, since no menu is opened in this test.
    m_app->mainFrame()->updateMenuMarks();
    // The first item stands for 3 seconds, the value used when nothing is stored.
    QVERIFY(m_app->mainFrame()->communicationTimeActions()[0]->isChecked());
    QVERIFY(m_app->mainFrame()->loginHistoryOn()->isChecked());
    QVERIFY(!m_app->mainFrame()->loginHistoryOff()->isChecked());
    QCOMPARE(m_app->mainFrame()->windowTitle(), QStringLiteral("RX-5 Settings Utility"));
}

void TestRX5Uty::storedCommunicationTimeIsReadAndMarked_data() {
    // Column names and types have to match the QFETCH lines of the test. `seconds` is the value in
    // use after the start, which can differ from the stored one.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("checkedItem");  // -1: no item checked
    // A value outside 3 to 12 becomes 3 on either side: 20 is not cut to 12.
    QTest::newRow("above 12") << 20 << 3 << 0;
    QTest::newRow("below 3") << 1 << 3 << 0;
    // 4 lies within the range and is used as it stands, but no menu item offers it, so none is
    // marked.
    QTest::newRow("between levels") << 4 << 4 << -1;
    QTest::newRow("level 4") << 10 << 10 << 3;
    QTest::newRow("slowest") << 12 << 12 << 4;
}

void TestRX5Uty::storedCommunicationTimeIsReadAndMarked() {
    QFETCH(int, stored);
    QFETCH(int, seconds);
    QFETCH(int, checkedItem);
    // Stored before the start, because the session's value is checked right after it without any
    // menu command.
    m_store->setValue(QStringLiteral("MainFrame/comTime"), stored);
    startApp();
    QCOMPARE(m_app->mainFrame()->session().communicationTime, seconds);
    m_app->mainFrame()->updateMenuMarks();
    const auto& actions = m_app->mainFrame()->communicationTimeActions();
    for (int item = 0; item < static_cast<int>(actions.size()); ++item) {
        // Goes through all items, so a second mark would fail as well. With -1 the right side is
        // false for each of them.
        QCOMPARE(actions[static_cast<std::size_t>(item)]->isChecked(), item == checkedItem);
    }
    // Reading must not write a corrected value back: a stored 20 is still 20 although the session
    // uses 3.
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/comTime")).toInt(), stored);
}

void TestRX5Uty::menuCommandsStoreTheirValues() {
    // Starts with the history off, so that the ON command has something to change.
    m_store->setValue(QStringLiteral("MainFrame/hist"), 0);
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    QVERIFY(!frame->session().loginHistory);
    QCOMPARE(frame->communicationTimeActions()[2]->text(), QStringLiteral("3"));
    // Index 2 is the item labelled 3, and it stands for 8 seconds: the label is a level, not a
    // time.
    frame->communicationTimeActions()[2]->trigger();
    QCOMPARE(frame->session().communicationTime, 8);
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/comTime")).toInt(), 8);

    QSignalSpy changes(frame, &CMainFrame::loginHistoryChanged);
    frame->loginHistoryOn()->trigger();
    QVERIFY(frame->session().loginHistory);
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/hist")).toInt(), 1);
    frame->loginHistoryOff()->trigger();
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/hist")).toInt(), 0);
    // One signal for each of the two commands. The count is the base for the check after the marks
    // are updated below.
    QCOMPARE(changes.count(), 2);

    // A stored value that is neither 0 nor 1 leaves both unmarked and the history on; showing
    // the marks does not act as the ON command on the page.
    m_store->setValue(QStringLiteral("MainFrame/hist"), 5);
    // Reads the changed value from the store without a restart, so both the marks and the session
    // follow it.
    frame->updateMenuMarks();
    QVERIFY(!frame->loginHistoryOn()->isChecked());
    QVERIFY(!frame->loginHistoryOff()->isChecked());
    QVERIFY(frame->session().loginHistory);
    QCOMPARE(changes.count(), 2);
}

void TestRX5Uty::windowIsPlacedFromTheStoredPositionOrAtTheOrigin() {
    // A corner this far to the left and above lies on no screen, so the window has to open at the
    // origin.
    m_store->setValue(QStringLiteral("MainFrame/left"), -5000);
    m_store->setValue(QStringLiteral("MainFrame/top"), -5000);
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    const QSize page = frame->searchPage()->measuredClientSize();
    const int dpiX = frame->logicalDpiX();
    const int dpiY = frame->logicalDpiY();
    // The window is the page plus a margin that grows with the resolution: 35 and 130 pixels at 96
    // dpi, and at 120 dpi 43 and 162, the fractions being cut. Multiplying before dividing keeps
    // this exact.
    QCOMPARE(frame->size(), QSize(page.width() + dpiX * 35 / 96, page.height() + dpiY * 130 / 96));
    QCOMPARE(frame->pos(), QPoint(0, 0));
    QVERIFY(frame->minimumSize() == frame->maximumSize());
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));

    frame->move(120, 80);
    // The position is stored when the move has been handled, which may be after move() has
    // returned, so the first value is waited for and the others are then read directly.
    QTRY_COMPARE(m_store->value(QStringLiteral("MainFrame/left")).toInt(), 120);
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/top")).toInt(), 80);
    // The stored right edge is left plus the width of the whole frame, borders included.
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/right")).toInt(),
             120 + frame->frameGeometry().width());
    // Ends the first application before the next start, as closing the program would.
    m_app.reset();

    startApp();  // the next start opens where the window was left
    QCOMPARE(m_app->mainFrame()->pos(), QPoint(120, 80));
}

void TestRX5Uty::aPositionPartlyOffTheScreenIsMovedOntoIt() {
    // Left on a larger screen or a second monitor: the corner is on this screen, the rest not.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Only about 100 by 50 pixels of the window would fit between this corner and the edges of the
    // screen.
    m_store->setValue(QStringLiteral("MainFrame/left"), available.right() - 100);
    m_store->setValue(QStringLiteral("MainFrame/top"), available.bottom() - 50);
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    // The frame is computed from the expected margins, because the real ones may not be known
    // before the desktop has shown the window.
    const QRect placed(frame->pos(), frame->size().grownBy(rx5::expectedFrameMargins(*frame)));
    QVERIFY(available.contains(placed));
    // Touching the lower right corner means the window was moved just as far as needed and not,
    // say, to the origin.
    QCOMPARE(placed.bottomRight(), available.bottomRight());
    // Being placed is no move: the stored corner stays until the user moves the window.
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // The shift to fit this screen is not stored, so the old corner is still there if the larger
    // screen comes back.
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/left")).toInt(), available.right() - 100);
}

void TestRX5Uty::frameCornerIsPlacedBeforeTheDesktopSeesTheWindow_data() {
    // QVariant is used because it can say that nothing is stored, which an int could not tell from
    // 0.
    QTest::addColumn<QVariant>("storedLeft");  // invalid: nothing stored
    QTest::addColumn<QVariant>("storedTop");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("first start") << QVariant() << QVariant() << QPoint(0, 0);
    QTest::newRow("stored corner") << QVariant(120) << QVariant(80) << QPoint(120, 80);
    QTest::newRow("stored off the screen") << QVariant(-5000) << QVariant(-5000) << QPoint(0, 0);
}

void TestRX5Uty::frameCornerIsPlacedBeforeTheDesktopSeesTheWindow() {
    QFETCH(QVariant, storedLeft);
    QFETCH(QVariant, storedTop);
    QFETCH(QPoint, corner);
    // Left and top are stored together or not at all, as in the rows above.
    if (storedLeft.isValid()) {
        m_store->setValue(QStringLiteral("MainFrame/left"), storedLeft);
        m_store->setValue(QStringLiteral("MainFrame/top"), storedTop);
    }
    // A window that has no position of its own when its native window is made is placed by
    // the desktop (centred, cascaded); one moved afterwards is taken as its client area's corner.
    std::optional<QPoint> cornerAtCreation;
    // In place before startApp(), because the native window is made during the start. m_app is
    // still null for events that arrive while the application is being constructed.
    EventProbe probe([&](QObject* watched, QEvent* event) {
        const auto* surface = dynamic_cast<QPlatformSurfaceEvent*>(event);
        CMainFrame* frame = m_app ? m_app->mainFrame() : nullptr;
        // Takes only the moment when the native window of the main frame has been made, and only
        // if a position had been set by then. Otherwise the optional stays empty and the
        // comparison below fails.
        if (surface && surface->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated &&
            frame && watched == frame->windowHandle() && frame->testAttribute(Qt::WA_Moved)) {
            cornerAtCreation = frame->pos();
        }
    });
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    QCOMPARE(cornerAtCreation, std::optional<QPoint>(corner));
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    // Compared again after the window is on the screen, in case the desktop moved it, and with the
    // frame, since the corner meant is that of the border and not of the client area.
    QCOMPARE(frame->frameGeometry().topLeft(), corner);
    // Being placed is no move: nothing is stored until the window really moves.
    QVERIFY(!m_store->contains(QStringLiteral("MainFrame/right")));
    // For the first start both sides are invalid variants, so this also proves that no left
    // position was written.
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/left")), storedLeft);

    frame->move(corner + QPoint(30, 20));
    QTRY_COMPARE(m_store->value(QStringLiteral("MainFrame/left")).toInt(), corner.x() + 30);
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/top")).toInt(), corner.y() + 20);
    // QRect::bottom() is top + height - 1, so 1 is added to get the edge that is stored.
    QCOMPARE(m_store->value(QStringLiteral("MainFrame/bottom")).toInt(),
             frame->frameGeometry().bottom() + 1);
}

void TestRX5Uty::clearLoginHistoryAsksTwice() {
    const QDir data(m_folder->filePath(QStringLiteral("data")));
    // The files have to exist before the start, since the page lists them when it is first looked
    // at below.
    QVERIFY(QDir().mkpath(data.path()));
    for (const char* name :
         {"history.log", "SettingH_10_0_0_1.txt", "SettingH_x.txt", "Setting.txt"}) {
        QFile file(data.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // `name` is a plain pointer; the string_view makes this compare the characters and not the
        // addresses.
        if (std::string_view(name) == "history.log") {
            file.write("####################\r\n10.0.0.9\r\nid\r\npw\r\n80\r\n");
        }
    }
    startApp();
    rx5::detailed::CRX5Dset* detailed = m_app->mainFrame()->detailedPage();
    QCOMPARE(detailed->loginHistoryList()->count(), 1);
    // The two SettingH_ files are counted and Setting.txt is not, so it must also survive the
    // erasing below.
    QCOMPARE(detailed->settingsHistoryList()->count(), 2);
    // Answers are used in the order they are queued: No keeps the login history and Yes erases the
    // settings history. The second question comes although the first was refused.
    m_prompter.queueAnswer(PromptAnswer::No);
    m_prompter.queueAnswer(PromptAnswer::Yes);
    m_app->mainFrame()->clearLoginHistoryAction()->trigger();
    QCOMPARE(m_prompter.shown(),
             (std::vector<Shown>{{"This will erase the Login History. OK?", PromptIcon::Information,
                                  PromptButtons::YesNo},
                                 {"Do you wish to erase the Network Settings History?",
                                  PromptIcon::Information, PromptButtons::YesNo}}));
    QCOMPARE(data.entryList(QDir::Files, QDir::Name), (QStringList{"Setting.txt", "history.log"}));
    // The lists show what is left at once.
    QCOMPARE(detailed->loginHistoryList()->count(), 1);
    QCOMPARE(detailed->settingsHistoryList()->count(), 0);

    // The same questions with the answers swapped, so each history is shown to be erased by its
    // own answer alone.
    m_prompter.queueAnswer(PromptAnswer::Yes);
    m_prompter.queueAnswer(PromptAnswer::No);
    m_app->mainFrame()->clearLoginHistoryAction()->trigger();
    // Only the file that belongs to neither history is left.
    QCOMPARE(data.entryList(QDir::Files), QStringList{"Setting.txt"});
    QCOMPARE(detailed->loginHistoryList()->count(), 0);
}

void TestRX5Uty::secondInstanceIsRefused() {
    startApp();
    // Uses the same options and so the same lock folder as the running application, which is what
    // makes it a second instance.
    CRX5UtyApp second(m_prompter, *m_store, testOptions());
    QVERIFY(!second.start());
    // A refused start makes no window, so a caller has to check start() before it uses
    // mainFrame().
    QVERIFY(second.mainFrame() == nullptr);
    QCOMPARE(m_prompter.shown(),
             (std::vector<Shown>{
                 {"The RX5Uty is already open.", PromptIcon::Information, PromptButtons::Ok}}));
    // The refusal must not disturb the instance that was there first.
    QVERIFY(m_app->mainFrame()->isVisible());
}

void TestRX5Uty::adapterListShowsThePCsAddresses() {
    startApp();
    QTreeWidget* adapters = page().adapterList();
    QStringList rows;
    // Rows are joined into one string each, so one comparison covers number, order and both
    // columns. The adapter with two addresses shows the later one on top, and the one without any
    // still has its row of zeros.
    for (int row = 0; row < adapters->topLevelItemCount(); ++row) {
        rows.append(adapters->topLevelItem(row)->text(0) + " / " +
                    adapters->topLevelItem(row)->text(1));
    }
    QCOMPARE(rows, (QStringList{"192.0.2.11 / 255.255.255.0", "0.0.0.0 / 0.0.0.0",
                                "192.0.2.10 / 255.255.255.0"}));
}

void TestRX5Uty::helpAndAbout() {
    CRX5UtyApp::Options withoutHelp = testOptions();
    // Its own lock folder keeps this start apart from the one that follows with the usual options.
    withoutHelp.lockFolder = m_folder->filePath(QStringLiteral("other"));
    QDir().mkpath(withoutHelp.lockFolder);
    // The temporary folder stands in for a program folder without help files.
    withoutHelp.programFolder = m_folder->path();
    {
        CRX5UtyApp noHelp(m_prompter, *m_store, withoutHelp);
        QVERIFY(noHelp.start());
        noHelp.mainFrame()->helpAction()->trigger();  // no help installed: nothing happens
        QVERIFY(!noHelp.mainFrame()->helpWindow());
    }

    startApp();
    CMainFrame* frame = m_app->mainFrame();
    frame->helpAction()->trigger();
    QVERIFY(frame->helpWindow());
    QVERIFY(frame->helpWindow()->isVisible());
    QVERIFY(frame->helpWindow()->toPlainText().contains(QStringLiteral("Finding devices")));
    frame->helpWindow()->close();

    QString caption;
    QString text;
    const auto openAbout = [&] { frame->aboutAction()->trigger(); };
    QVERIFY(answerModal<rx5::shell::AboutDialog>(openAbout, [&](rx5::shell::AboutDialog* about) {
        caption = about->windowTitle();
        for (auto* label : about->findChildren<QLabel*>()) {
            // All labels are joined, so a further label with text in the dialog would fail the
            // comparison too.
            text += label->text();
        }
        QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
    }));
    QCOMPARE(caption, QStringLiteral("RX-5 Settings Utility Version Info"));
    QCOMPARE(text, QStringLiteral("RX-5 Settings Utility Version 1.00(E)"));
}

void TestRX5Uty::helpExplainsEveryMessageAndClosesWithEscape() {
    using rx5::discovery::SettingOutcome;
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    frame->helpAction()->trigger();
    QPointer<rx5::shell::HelpWindow> help = frame->helpWindow();
    QVERIFY(help);
    // Section -1 is what follows the last "Messages" in the text. A message named only earlier in
    // the help does not count.
    const QString messages = help->toPlainText().section(QStringLiteral("Messages"), -1);
    // Messages with a constant are taken from the code, so changing their wording fails here until
    // the help says the same. Those written out have to be kept in step by hand.
    std::vector<std::string> texts = {
        "Please select a Device.",
        std::string(rx5::discovery::kIpAddressError),
        std::string(rx5::discovery::kAddressSettingError),
        std::string(rx5::discovery::kSameIpExists),
        std::string(rx5::discovery::kLoginIdNotStorable),
        std::string(rx5::discovery::kPasswordNotStorable),
        "Search Failure(Reception Error)",
        "Sock Alloc Err!!",
        "Create Err!!",
        "Sock Opt Err!!",
        "Find Command Err rtn = ",
        "The RX5Uty is already open.",
        "This will erase the Login History. OK?",
        "Do you wish to erase the Network Settings History?",
    };
    // The outcomes are listed one by one; a new outcome has to be added here to be checked.
    for (const SettingOutcome outcome :
         {SettingOutcome::Completed, SettingOutcome::WrongLogin, SettingOutcome::Busy,
          SettingOutcome::ResultError, SettingOutcome::HeaderError, SettingOutcome::EmptyReply,
          SettingOutcome::NoAnswer}) {
        texts.emplace_back(rx5::discovery::settingOutcomeText(outcome));
    }
    for (const std::string& text : texts) {
        // Prints the missing message on failure, as the loop alone would not tell which one it
        // was.
        QVERIFY2(messages.contains(QString::fromStdString(text)), text.c_str());
    }

    // The time limit is per exchange, and the menu's network choice is explained.
    const QString start = help->toPlainText();
    QVERIFY(start.contains(QStringLiteral("after twice the chosen time")));
    QVERIFY(start.contains(QStringLiteral("Search Network")));
    QVERIFY(start.contains(QStringLiteral("F1")));
    help->showTopic(QStringLiteral("detailed.html#messages"));
    const QString detailed = help->toPlainText();
    QVERIFY(
        detailed.contains(QStringLiteral("Network Details : Communication Error(Response Error)")));
    QVERIFY(detailed.contains(QStringLiteral("Show Passwords")));

    QVERIFY(QTest::qWaitForWindowExposed(help));
    QTest::keyClick(help, Qt::Key_Escape);
    // The QPointer becomes null only on deletion, so a window that was merely hidden would fail
    // this wait.
    QTRY_VERIFY(!help);  // closed and gone: the next "How to Use" opens a new one
}

void TestRX5Uty::pagePictureIsDrawnWithWhiteTransparent() {
    startApp();
    startDevices(devsim::makeDevices(3));
    searchToEnd();
    page().resultView()->setCurrentIndex(page().resultView()->model()->index(1, 0));
    // Grabbing paints the widgets into an image, so this works without a visible screen.
    const QImage window = m_app->mainFrame()->grab().toImage();
    const QImage pageImage = page().grab().toImage();
    const QPoint picture = page().picturePosition();
    // The picture starts to the right of the adapter list and level with its top, so the two do
    // not overlap.
    QVERIFY(picture.x() > page().adapterList()->geometry().right());
    QCOMPARE(picture.y(), page().adapterList()->geometry().top());
    // The unit's case, and the white around it showing the page's own background.
    QCOMPARE(pageImage.pixelColor(picture + QPoint(10, 50)), QColor(64, 84, 112));
    // This point lies inside the picture near its corner. If white were drawn, it would differ
    // from the window colour of the palette.
    QCOMPARE(pageImage.pixelColor(picture + QPoint(2, 2)),
             page().palette().color(QPalette::Window));
    // The window as it looks after a search; RX5_SCREENSHOT_DIR=docs keeps it for the README.
    QString folder = qEnvironmentVariable("RX5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        // Without the variable the image goes into the temporary folder and disappears with it.
        folder = m_folder->path();
    }
    QVERIFY(window.save(QDir(folder).filePath(QStringLiteral("rx5uty.png"))));
}

// The style RX5Uty runs with reads the overflow icon later, and draws the same pixels as the
// style it wraps, for that icon and the others.
void TestRX5Uty::deferredIconsAreTheStylesOwn() {
    // Wraps the style the application runs with, so the comparison holds on whatever platform the
    // test runs.
    const QString name = QApplication::style()->name();
    const rx5::shell::DeferredIconStyle deferred(name);
    // The factory hands over ownership, hence the unique_ptr.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    // One icon that is deferred and one that is passed through, so both paths are compared.
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxWarning}) {
        const QIcon icon = deferred.standardIcon(which, nullptr, nullptr);
        const QIcon expected = plain->standardIcon(which, nullptr, nullptr);
        QCOMPARE(icon.isNull(), expected.isNull());
        QCOMPARE(icon.availableSizes(), expected.availableSizes());
        // Asking for a pixmap forces the deferred icon to load; only now can its pixels be
        // compared.
        QCOMPARE(icon.pixmap(16, 16).toImage(), expected.pixmap(16, 16).toImage());
    }
}

void TestRX5Uty::searchNetworkMenuChoosesAndKeepsTheCard() {
    const QString key = QStringLiteral("MainFrame/searchNetwork");
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    QMenu* choices = frame->searchNetworkMenu();
    QCOMPARE(choices->title(), QStringLiteral("Search Network"));
    QMenu* menu = frame->menuBar()->actions().constFirst()->menu();
    QCOMPARE(menu->title(), QStringLiteral("&Menu"));
    QVERIFY(menu->actions().contains(choices->menuAction()));
    // The card without an IPv4 address has no entry, and the one with two lists both. The indexes
    // used below therefore count 0 for all networks, 1 for loopback and 2 for rx5test1.
    const QStringList labels{QStringLiteral("All networks"), QStringLiteral("lo (127.0.0.1)"),
                             QStringLiteral("rx5test1 (192.0.2.10, 198.51.100.10)")};
    QCOMPARE(menuItems(choices), std::make_pair(labels, QStringList{labels[0]}));
    QCOMPARE(page().network().searchNetwork(), std::string());

    // Out of loopback, where the devices are: they are found as before.
    choices->actions()[1]->trigger();
    QCOMPARE(page().network().searchNetwork(), std::string("lo"));
    // Only the card's name is stored, not the label with its addresses.
    QCOMPARE(m_store->value(key).toString(), QStringLiteral("lo"));
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QCOMPARE(page().network().resultList().rowCount(), 2);
    QVERIFY(m_prompter.shown().empty());

    // A card the machine does not have: the search says so and keeps the list.
    frame->updateSearchNetworkMenu();
    choices->actions()[2]->trigger();
    QCOMPARE(m_store->value(key).toString(), QStringLiteral("rx5test1"));
    // Not searchToEnd(), which expects the button to be disabled: this search fails before it
    // begins. The end of the message below is the system's own error text.
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    QCOMPARE(
        m_prompter.texts(),
        std::vector<std::string>{"The network card \"rx5test1\" cannot be used: No such device"});
    QVERIFY(page().searchButton()->isEnabled());
    // The two devices of the last search are still listed, so a failed start does not clear the
    // results.
    QCOMPARE(page().network().resultList().rowCount(), 2);

    // The choice is kept for the next start, also when the card has gone since.
    m_app.reset();
    startApp();
    // The name comes back from the store although this card was refused in the search before.
    QCOMPARE(m_app->mainFrame()->searchPage()->network().searchNetwork(), std::string("rx5test1"));
    m_app->mainFrame()->updateSearchNetworkMenu();
    QCOMPARE(menuItems(m_app->mainFrame()->searchNetworkMenu()),
             std::make_pair(labels, QStringList{labels[2]}));
    m_app.reset();
    m_store->setValue(key, QStringLiteral("rx5gone0"));
    startApp();
    // Fetched again, because the menu this pointer referred to was destroyed with the application
    // before.
    choices = m_app->mainFrame()->searchNetworkMenu();
    m_app->mainFrame()->updateSearchNetworkMenu();
    // A stored card that is no longer present gets an entry of its own at the end, without
    // addresses, and is marked, so the menu still shows what is in use.
    QCOMPARE(menuItems(choices), std::make_pair(labels + QStringList{QStringLiteral("rx5gone0")},
                                                QStringList{QStringLiteral("rx5gone0")}));
    // Choosing all networks takes the stored name away again, and the next start is back at the
    // default.
    choices->actions()[0]->trigger();
    QCOMPARE(page().network().searchNetwork(), std::string());
    QCOMPARE(m_store->value(key).toString(), QString());
}

void TestRX5Uty::ctrlCCopiesTheSelectedRowsOrAll() {
    startApp();
    QTreeView* list = page().resultView();
    QApplication::setActiveWindow(m_app->mainFrame());
    list->setFocus();
    QCOMPARE(QApplication::focusWidget(), list);
    // A known text in the clipboard shows whether the key wrote to it: with no rows it must stay
    // as it was.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));  // an empty list

    startDevices(devsim::makeDevices(3));
    searchToEnd();
    // Typing the ports and running the search have moved the focus, and the shortcut needs it in
    // the list.
    QApplication::setActiveWindow(m_app->mainFrame());
    list->setFocus();
    QCOMPARE(QApplication::focusWidget(), list);
    // Nothing is selected after a search, so all rows are copied, with tabs between the columns
    // and a line end after each row, the last included.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("10.0.0.1\t255.255.255.0\t00-80-92-00-00-01\n"
                            "10.0.0.2\t255.255.255.0\t00-80-92-00-00-02\n"
                            "10.0.0.3\t255.255.255.0\t00-80-92-00-00-03\n"));

    // Selecting any cell counts as the whole row: column 2 is current here, yet all three columns
    // are copied.
    list->setCurrentIndex(list->model()->index(1, 2));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("10.0.0.2\t255.255.255.0\t00-80-92-00-00-02\n"));
}

// Makes the main() that creates the application object and runs the slots. The .moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRX5Uty)
#include "rx5uty_window_test.moc"
