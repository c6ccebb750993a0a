// The "Detailed Network Settings" page and its editor, offscreen, against simulated RX-5s on
// loopback reached through the real VyxHttpClient library.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "VyxHttpClient.h"
#include "common/ui/window_placement.h"
#include "settings_utility/detailed_settings/login_history.h"
#include "settings_utility/detailed_settings/retrieval_page.h"
#include "settings_utility/detailed_settings/settings_editor_dialog.h"
#include "tests/detailed_settings/data_folder.h"
#include "tests/detailed_settings/fake_device.h"
#include "tests/device_simulator/settings_fleet.h"

using namespace rx5::detailed;
using rx5::PromptAnswer;
using rx5::PromptButtons;
using rx5::PromptIcon;
using Shown = rx5::test::ScriptedPrompter::Shown;
using rx5::test::deviceValues;
using rx5::test::parameterText;

namespace {

constexpr const char* kDeviceAddress = "127.0.91.1";

Shown warning(const char* text) {
    return {text, PromptIcon::Warning, PromptButtons::Ok};
}
Shown information(const char* text) {
    return {text, PromptIcon::Information, PromptButtons::Ok};
}

// A simulated device with the login admin/secret, serving HTTP on its own address.
std::unique_ptr<rx5::test::SettingsFleet> simulatedDevice() {
    devsim::SettingsFaults faults;
    faults.processingTime = std::chrono::milliseconds(400);
    return std::make_unique<rx5::test::SettingsFleet>(
        std::vector{rx5::test::settingsDevice(1, {127, 0, 91, 1})}, faults);
}

std::string fileOf(const std::vector<devsim::Parameter>& parameters) {
    std::string text;
    for (const auto& p : parameters) {
        text += p.key + "=" + p.value + "\r\n";
    }
    return text;
}

void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void typeAddress(rx5::Ipv4Field* field, const QString& dotted) {
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        typeInto(field->part(i), parts.value(i));
    }
}

devsim::HttpFaults silentDevice() {
    devsim::HttpFaults faults;
    faults.silent = true;
    return faults;
}

QStringList rowsOf(const QTreeWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows.append(list->topLevelItem(i)->text(0) + QLatin1Char('=') +
                    list->topLevelItem(i)->text(1));
    }
    return rows;
}

}  // namespace

class TestDetailedWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readListsTheSettingsInFileOrderAndKeepsTheLogin();
    void passwordsShowOnlyWhenAsked();
    void failedReadsEmptyTheList_data();
    void failedReadsEmptyTheList();
    void nothingListeningAndAnEmptyDomain();
    void cancelDuringAFailingAndASucceedingRead();
    void fullExchangeTableLeavesThePageIdle();
    void loginHistoryOffKeepsNothing();
    void settingsHistoryEntryAndItsDeletedFile();
    void changeSettingsOpensTheEditorWithTheList();

    void sendThenNoKeepsTheChangeForTheNextRestart();
    void sendThenYesRestartsAndTheDeviceComesBackChanged();
    void failedSendsEndInSendingFailure_data();
    void failedSendsEndInSendingFailure();
    void cancelDuringTheLoginProofThenSendAgain();
    void checkFailureSelectsItsField();
    void slotsFullAndOldSlotsFreedByASendOnly();
    void closeIsRefusedWhileAnExchangeRuns();
    void listAndEditorKeepTheirProportions();
    void pageTakesKeysAsOnTheDesktop();
    void editorTakesKeysAsOnTheDesktop();

private:
    PageContext context();
    CRX5Dset& makePage();
    std::unique_ptr<CNetDSetDlg> makeEditor(const ParamValues& values);
    // The first device's values, also written as Setting.txt with `more` lines after them.
    ParamValues writeDeviceFile(const std::string& more = {});
    // Fills the page's connection fields for the first device and reads it to the end.
    void readDevice(const QString& address = QString::fromLatin1(kDeviceAddress));
    void waitUntilIdle(CRX5Dset& page);
    void waitUntilIdle(CNetDSetDlg& editor);

    std::unique_ptr<rx5::test::DataFolder> m_folder;
    std::shared_ptr<rx5::test::LockedPrompter> m_prompter;
    std::unique_ptr<rx5::test::SettingsFleet> m_devices;
    ExchangeSettings m_settings{3, true};
    std::int64_t m_now = 0;  // 0: the real clock
    QString m_helpTopic;
    std::unique_ptr<CRX5Dset> m_page;
    std::unique_ptr<DetailedSession> m_session;  // the editor's when it runs without the page
};

void TestDetailedWindows::init() {
    m_folder = std::make_unique<rx5::test::DataFolder>();
    m_prompter = std::make_shared<rx5::test::LockedPrompter>();
    m_devices = simulatedDevice();
    QVERIFY2(m_devices->listening(), m_devices->errorText().c_str());
    m_settings = {3, true};
    m_now = 0;
    m_helpTopic.clear();
}

void TestDetailedWindows::cleanup() {
    // A worker still running holds the board and the prompter, never the windows.
    m_page.reset();
    m_session.reset();
    m_devices.reset();
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QVERIFY2(!window->isVisible(), qPrintable(window->metaObject()->className()));
    }
}

PageContext TestDetailedWindows::context() {
    PageContext context;
    context.services.dataFolder = m_folder->path();
    context.services.http = VyxHttpClient_Com;
    context.services.prompter = m_prompter;
    context.services.clock = [this] {
        return m_now != 0 ? m_now : static_cast<std::int64_t>(std::time(nullptr));
    };
    context.services.settings = [this] { return m_settings; };
    context.adapterAddresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    context.showHelp = [this](const QString& topic) { m_helpTopic = topic; };
    context.resultPollPeriod = std::chrono::milliseconds(50);
    return context;
}

CRX5Dset& TestDetailedWindows::makePage() {
    m_page = std::make_unique<CRX5Dset>(context());
    m_page->show();
    return *m_page;
}

std::unique_ptr<CNetDSetDlg> TestDetailedWindows::makeEditor(const ParamValues& values) {
    m_session = std::make_unique<DetailedSession>(context().services);
    m_session->recipient = {kDeviceAddress, "admin", "secret", m_devices->port(), false};
    auto editor = std::make_unique<CNetDSetDlg>(*m_session, values, context());
    editor->show();
    editor->activateWindow();
    if (!QTest::qWaitForWindowActive(editor.get())) {
        qWarning("the editor did not become the active window");
    }
    return editor;
}

ParamValues TestDetailedWindows::writeDeviceFile(const std::string& more) {
    auto values = deviceValues();
    values[kIpAddrSelf] = kDeviceAddress;
    values[kIpNetMask] = "255.255.0.0";
    m_folder->write("Setting.txt", parameterText(values) + more);
    return values;
}

void TestDetailedWindows::waitUntilIdle(CRX5Dset& page) {
    QTRY_VERIFY_WITH_TIMEOUT(!page.controller().reading(), 15000);
}

void TestDetailedWindows::waitUntilIdle(CNetDSetDlg& editor) {
    QTRY_VERIFY_WITH_TIMEOUT(!editor.controller().running(), 15000);
}

void TestDetailedWindows::readDevice(const QString& address) {
    CRX5Dset& page = *m_page;
    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), address);
    typeInto(page.loginIdField(), QStringLiteral("admin"));
    typeInto(page.passwordField(), QStringLiteral("secret"));
    typeInto(page.portField(), QString::number(m_devices->port()));
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
}

void TestDetailedWindows::readListsTheSettingsInFileOrderAndKeepsTheLogin() {
    m_devices->device().update([](devsim::Rx5State& state) {
        state.parameters[9].value = "Main Office";  // wlan_group_id
        state.parameters.insert(state.parameters.begin() + 2, {"build", "1.0"});
    });
    CRX5Dset& page = makePage();
    QCOMPARE(page.addressField()->text(), std::string("0.0.0.0"));
    QCOMPARE(page.portField()->text(), QStringLiteral("80"));
    QVERIFY(page.cancelButton()->isHidden());

    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), QString::fromLatin1(kDeviceAddress));
    typeInto(page.loginIdField(), QStringLiteral("admin"));
    typeInto(page.passwordField(), QStringLiteral("secret"));
    typeInto(page.portField(), QString::number(m_devices->port()));
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    QCOMPARE(page.statusLabel()->text(), QStringLiteral("Please Wait"));
    QVERIFY(page.getSettingsButton()->isHidden());
    QVERIFY(page.cancelButton()->isVisible());
    QCOMPARE(page.cursor().shape(), Qt::BusyCursor);  // while the device is waited for
    waitUntilIdle(page);
    QCOMPARE(page.cursor().shape(), Qt::ArrowCursor);

    QCOMPARE(m_prompter->shown(), std::vector<Shown>{information("Reception Successful")});
    QVERIFY(page.getSettingsButton()->isVisible() && page.getSettingsButton()->isEnabled());
    QVERIFY(page.cancelButton()->isHidden());
    QCOMPARE(page.statusLabel()->text(), QString());
    const QStringList rows = rowsOf(page.settingsList());
    QCOMPARE(rows.size(), 26);
    QCOMPARE(rows[0], QStringLiteral("IP Address=127.0.91.1"));
    QCOMPARE(rows[1], QStringLiteral("Subnet Mask=255.255.0.0"));
    QCOMPARE(rows[3], QStringLiteral("Login ID=admin"));
    QCOMPARE(rows[9], QStringLiteral("Wireless LAN ESS-ID=Main Office"));
    QCOMPARE(rows[25], QStringLiteral("Time Difference=+09:00"));
    QCOMPARE(m_folder->read("Setting.txt"), fileOf(m_devices->device().state().parameters));

    // The login went into the history, newest first, and into history.log.
    QCOMPARE(page.loginHistoryList()->count(), 1);
    QCOMPARE(page.loginHistoryList()->currentText(), QString::fromLatin1(kDeviceAddress));
    const auto history = LoginHistory::read(m_folder->file("history.log"));
    QVERIFY(history.has_value());
    QCOMPARE(history->records().size(), std::size_t{1});
    QCOMPARE(history->records()[0].port, m_devices->port());
    // Both requests went to the device, byte for byte.
    const auto requests = m_devices->device().http().requests();
    QCOMPARE(requests.size(), std::size_t{2});
    QCOMPARE(requests[0].head, probeRequest());
    QCOMPARE(requests[1].head, parameterRequest());
}

void TestDetailedWindows::passwordsShowOnlyWhenAsked() {
    m_devices->device().update([](devsim::Rx5State& state) {
        state.parameters[10].value = "abcde";  // wlan_wep_key
        state.parameters[19].value = "";       // pop3_passwd: an empty one stays empty
    });
    CRX5Dset& page = makePage();
    readDevice();
    const auto row = [&](int index) { return rowsOf(page.settingsList()).value(index); };
    QCOMPARE(row(4), QStringLiteral("Login Password=********"));
    QCOMPARE(row(10), QStringLiteral("Wireless LAN WEP Key Code=********"));
    QCOMPARE(row(19), QStringLiteral("POP Password="));
    QCOMPARE(row(3), QStringLiteral("Login ID=admin"));

    // The list's context menu, opened as a right click opens it, shows them and hides them again.
    const auto toggleFromMenu = [&] {
        QString checked;
        QTimer::singleShot(0, &page, [&] {
            QMenu* menu = page.settingsListMenu();
            QVERIFY(menu != nullptr);
            const QList<QAction*> actions = menu->actions();
            QCOMPARE(actions.size(), 1);
            QCOMPARE(actions[0]->text(), QStringLiteral("Show Passwords"));
            actions[0]->trigger();
            checked = actions[0]->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            menu->close();
        });
        QWidget* viewport = page.settingsList()->viewport();
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &request);
        return checked;
    };
    QCOMPARE(toggleFromMenu(), QStringLiteral("on"));
    QCOMPARE(row(4), QStringLiteral("Login Password=secret"));
    QCOMPARE(row(10), QStringLiteral("Wireless LAN WEP Key Code=abcde"));
    QCOMPARE(toggleFromMenu(), QStringLiteral("off"));
    QCOMPARE(row(4), QStringLiteral("Login Password=********"));

    // The editor still gets the values themselves.
    QCOMPARE(valuesOfRows(page.controller().rows())[kLoginPasswd], std::string("secret"));
}

void TestDetailedWindows::failedReadsEmptyTheList_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("probe served") << 0
                                  << "The last changes are not finished processing. Please try "
                                     "again after 20 seconds.";
    QTest::newRow("another password in the file") << 1 << "Login ID, Password is Invalid.";
    QTest::newRow("no ip_addr_self") << 2 << "Data Reception Error(ip_addr_self)";
    QTest::newRow("404") << 3 << "Network Details : Communication Error(Response Error)";
}

void TestDetailedWindows::failedReadsEmptyTheList() {
    QFETCH(int, fault);
    QFETCH(QString, message);
    CRX5Dset& page = makePage();
    readDevice();
    QCOMPARE(page.settingsList()->topLevelItemCount(), 26);
    const std::string settingTxt = m_folder->read("Setting.txt");
    m_prompter->clear();

    devsim::SettingsFaults faults;
    faults.probeServed = fault == 0;
    faults.fileWrongLogin = fault == 1;
    faults.fileWithoutIpAddrSelf = fault == 2;
    faults.fileNotFound = fault == 3;
    m_devices->side().setFaults(faults);
    m_devices->device().update([](devsim::Rx5State& state) { state.parameters[9].value = "new"; });
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
    QCOMPARE(m_prompter->shown(), std::vector<Shown>{warning(message.toStdString().c_str())});
    QCOMPARE(page.settingsList()->topLevelItemCount(), 0);
    QCOMPARE(m_folder->read("Setting.txt"), settingTxt);
    QCOMPARE(page.controller().lastOutcome(), fault == 0 ? kReceptionBusy : kReceptionFailed);
}

void TestDetailedWindows::nothingListeningAndAnEmptyDomain() {
    CRX5Dset& page = makePage();
    m_devices->device().http().stopListening();
    readDevice();
    QCOMPARE(m_prompter->texts(),
             std::vector<std::string>{"Network Details : Communication Error(Connection Error)"});
    QCOMPARE(page.settingsList()->topLevelItemCount(), 0);

    m_prompter->clear();
    QTest::mouseClick(page.domainRadio(), Qt::LeftButton);
    QVERIFY(page.domainField()->isEnabled() && !page.addressField()->isEnabled());
    page.domainField()->clear();
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
    QCOMPARE(
        m_prompter->texts(),
        std::vector<std::string>{"Network Details : Communication Error(Network Parameter Error)"});
}

void TestDetailedWindows::cancelDuringAFailingAndASucceedingRead() {
    CRX5Dset& page = makePage();
    readDevice();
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
        QTest::qWait(200);
        QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
        QVERIFY(page.getSettingsButton()->isVisible() && page.cancelButton()->isHidden());
        QCOMPARE(page.statusLabel()->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(page.session().board->table.slot(0).key.load() == 0, 15000);
        QTest::qWait(150);
        QVERIFY(m_prompter->texts().empty());
        QCOMPARE(m_folder->read("Setting.txt"), settingTxt);
    }
}

void TestDetailedWindows::fullExchangeTableLeavesThePageIdle() {
    CRX5Dset& page = makePage();
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        QVERIFY(page.session().board->table.take(static_cast<std::int32_t>(1000 + i)));
    }
    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), QString::fromLatin1(kDeviceAddress));
    typeInto(page.portField(), QString::number(m_devices->port()));
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    QCOMPARE(m_prompter->texts(),
             std::vector<std::string>{"Communication Memory Error - Re-start this application."});
    QVERIFY(page.getSettingsButton()->isVisible() && !page.resultPollTimer()->isActive());
    QVERIFY(m_devices->device().http().requests().empty());
}

void TestDetailedWindows::loginHistoryOffKeepsNothing() {
    m_settings.loginHistory = false;
    CRX5Dset& page = makePage();
    QVERIFY(!page.loginHistoryList()->isEnabled());
    readDevice();
    QCOMPARE(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    QVERIFY(!m_folder->exists("history.log"));
    QCOMPARE(page.loginHistoryList()->count(), 0);

    // The menu switches it on: the list takes clicks and the next read is kept.
    m_settings.loginHistory = true;
    page.loginHistorySettingChanged(true);
    QVERIFY(page.loginHistoryList()->isEnabled());
    QTest::mouseClick(page.getSettingsButton(), Qt::LeftButton);
    waitUntilIdle(page);
    QVERIFY(m_folder->exists("history.log"));
}

void TestDetailedWindows::settingsHistoryEntryAndItsDeletedFile() {
    m_folder->write("SettingH_10_0_0_7.txt", "ip_addr_self=10.0.0.7\r\nlogin_id=kept\r\n");
    CRX5Dset& page = makePage();
    QCOMPARE(page.settingsHistoryList()->count(), 1);
    QCOMPARE(page.settingsHistoryList()->itemText(0), QStringLiteral("10.0.0.7"));
    page.settingsHistoryList()->activated(0);
    QCOMPARE(rowsOf(page.settingsList()), (QStringList{"IP Address=10.0.0.7", "Login ID=kept"}));

    std::filesystem::remove(m_folder->file("SettingH_10_0_0_7.txt"));
    page.settingsHistoryList()->activated(0);
    QCOMPARE(m_prompter->texts(), std::vector<std::string>{"No History File Found"});
    QCOMPARE(rowsOf(page.settingsList()), (QStringList{"IP Address=10.0.0.7", "Login ID=kept"}));
}

void TestDetailedWindows::changeSettingsOpensTheEditorWithTheList() {
    CRX5Dset& page = makePage();
    readDevice();
    const QRect available = page.screen()->availableGeometry();
    page.move(available.center() - page.rect().center());
    QRect editorFrame;
    bool seen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* editor = qobject_cast<CNetDSetDlg*>(QApplication::activeModalWidget());
        if (editor == nullptr || seen) {
            return;
        }
        seen = true;
        const auto& w = editor->widgets();
        QCOMPARE(editor->windowTitle(), QStringLiteral("Detailed network Settings"));
        QCOMPARE(w.ipAddress->text(), std::string(kDeviceAddress));
        QCOMPARE(w.loginId->text(), QStringLiteral("admin"));
        QCOMPARE(w.timeDiff->currentText(), QStringLiteral("+09:00"));
        QCOMPARE(w.recipientPort->text(), QString::number(m_devices->port()));
        QVERIFY(!w.essId->isEnabled());  // wireless LAN is off
        QVERIFY(w.cancel->isHidden());
        editorFrame =
            QRect(editor->pos(), editor->size().grownBy(rx5::expectedFrameMargins(*editor)));
        QTest::mouseClick(w.help, Qt::LeftButton);
        QCOMPARE(m_helpTopic, QStringLiteral("detailed.html#editor"));
        editor->reject();
    });
    poll.start(20);
    m_folder->write("SettingH_1_2_3_4.txt", "x");
    QTest::mouseClick(page.changeSettingsButton(), Qt::LeftButton);
    QVERIFY(seen);
    // Centred over the page's window, with its whole frame on the screen.
    QVERIFY(available.contains(editorFrame));
    QVERIFY((editorFrame.center() - page.frameGeometry().center()).manhattanLength() <= 2);
    // The settings history is filled again when the editor closes.
    QCOMPARE(page.settingsHistoryList()->count(), 1);
}

void TestDetailedWindows::sendThenNoKeepsTheChangeForTheNextRestart() {
    const ParamValues values = writeDeviceFile("ip_addr_self_x=1\r\nnote=kept\r\n\r\n");
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    QTest::mouseClick(w.wlan.on, Qt::LeftButton);
    QVERIFY(w.essId->isEnabled());
    typeInto(w.essId, QStringLiteral("Main Office"));
    w.timeDiff->setCurrentIndex(7);  // -05:00
    m_prompter->queueAnswer(PromptAnswer::No);
    QTest::mouseClick(w.send, Qt::LeftButton);
    QCOMPARE(w.status->text(), QStringLiteral("Communication in Progress"));
    QCOMPARE(w.status->palette().color(QPalette::Window), QColor(255, 255, 0));
    QVERIFY(w.status->autoFillBackground());
    QVERIFY(w.send->isHidden() && w.cancel->isVisible() && !w.close->isEnabled());
    QVERIFY(w.restart->isVisible() && !w.restart->isEnabled());
    QCOMPARE(editor->cursor().shape(), Qt::BusyCursor);  // while the device is waited for
    waitUntilIdle(*editor);

    QCOMPARE(m_prompter->shown(),
             (std::vector<Shown>{
                 {"To activate the settings it is necessary to restart the communication "
                  "function.\nDo you wish to re-start?",
                  PromptIcon::Warning, PromptButtons::YesNo},
                 information("To activate the settings it is necessary to restart the "
                             "communication function.")}));
    QCOMPARE(editor->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.status->text(), QStringLiteral("Transfer Complete"));
    QVERIFY(!w.status->autoFillBackground());
    QVERIFY(w.send->isVisible() && w.cancel->isHidden() && w.close->isEnabled());

    // The device got the body of Setting_o.txt, whole, and keeps it for its next restart.
    const std::string sendFile = m_folder->read("Setting_o.txt");
    QVERIFY(sendFile.find("wlan_group_id=Main%26nbspOffice\r\n") != std::string::npos);
    // A line that begins with a key is written under that key, other lines as they were.
    QVERIFY(sendFile.ends_with("time_diff=-0500\r\nip_addr_self=127.0.91.1\r\nnote=kept\r\n\r\n"));
    const auto requests = m_devices->device().http().requests();
    QCOMPARE(requests.size(), std::size_t{2});
    const std::string body = settingsBody("admin", "secret", sendFile);
    QCOMPARE(requests[1].head + requests[1].body + "\r\n\r\n", settingsRequest(body));
    QVERIFY(body.ends_with("&time_diff=-0500&ip_addr_self=127.0.91.1&note=kept&"));
    const auto pending = m_devices->device().state().pending;
    QVERIFY(pending.has_value());
    QCOMPARE(devsim::parameterValue(*pending, "wlan_group_id"), std::string("Main Office"));
    QCOMPARE(devsim::parameterValue(*pending, "time_diff"), std::string("-05:00"));
    QCOMPARE(m_folder->read("SettingH_127_0_91_1.txt"), sendFile);
}

void TestDetailedWindows::sendThenYesRestartsAndTheDeviceComesBackChanged() {
    m_settings.loginHistory = false;
    const ParamValues values = writeDeviceFile();
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    typeAddress(w.ipAddress, QStringLiteral("127.0.91.7"));
    m_prompter->queueAnswer(PromptAnswer::Yes);
    QTest::mouseClick(w.send, Qt::LeftButton);
    // The restart follows at once: "RX-5 Restart" hidden, "Cancel" in its place.
    QTRY_VERIFY_WITH_TIMEOUT(w.restart->isHidden() && w.cancel->isVisible(), 15000);
    QVERIFY(w.send->isVisible() && !w.send->isEnabled());
    waitUntilIdle(*editor);
    QCOMPARE(m_prompter->texts().back(),
             std::string("It may take the RX-5 about 1 minute to restart."));
    QCOMPARE(w.status->text(), QStringLiteral("Transfer Complete"));
    QVERIFY(!m_folder->exists("SettingH_127_0_91_7.txt"));

    // Back at its new address: a read there shows the change.
    QTRY_VERIFY_WITH_TIMEOUT(!m_devices->device().away(), 5000);
    QCOMPARE(devsim::parameterValue(m_devices->device().state().parameters, "ip_addr_self"),
             std::string("127.0.91.7"));
    editor.reset();
    makePage();
    m_prompter->clear();
    readDevice(QStringLiteral("127.0.91.7"));
    QCOMPARE(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    QCOMPARE(rowsOf(m_page->settingsList())[0], QStringLiteral("IP Address=127.0.91.7"));
}

void TestDetailedWindows::failedSendsEndInSendingFailure_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("requests");
    QTest::newRow("login mismatch") << 0 << "Login ID, Password is Invalid" << 1;
    QTest::newRow("404") << 1 << "Network Setting - Sending Error(Response Error)" << 2;
    QTest::newRow("device off") << 2 << "Network Settings - Communication Error(Connection Error)"
                                << 0;
}

void TestDetailedWindows::failedSendsEndInSendingFailure() {
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(int, requests);
    const ParamValues values = writeDeviceFile();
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
    QCOMPARE(m_prompter->shown(), std::vector<Shown>{warning(message.toStdString().c_str())});
    QCOMPARE(editor->widgets().status->text(), QStringLiteral("Sending Failure"));
    QCOMPARE(m_devices->device().http().requests().size(), static_cast<std::size_t>(requests));
    QVERIFY(!m_devices->device().state().pending.has_value());
    QVERIFY(!m_folder->exists("SettingH_127_0_91_1.txt"));
}

void TestDetailedWindows::cancelDuringTheLoginProofThenSendAgain() {
    const ParamValues values = writeDeviceFile();
    m_devices->device().http().setFaults(silentDevice());
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    QTest::mouseClick(w.send, Qt::LeftButton);
    QTest::qWait(200);
    QTest::mouseClick(w.cancel, Qt::LeftButton);
    QVERIFY(w.send->isVisible() && w.send->isEnabled() && w.restart->isEnabled());
    QVERIFY(w.cancel->isHidden() && w.close->isEnabled());
    QCOMPARE(w.status->text(), QString());

    // Sent again while the first worker still waits: the late one changes nothing.
    m_devices->device().http().setFaults({});
    m_prompter->queueAnswer(PromptAnswer::No);
    QTest::mouseClick(w.send, Qt::LeftButton);
    waitUntilIdle(*editor);
    QCOMPARE(w.status->text(), QStringLiteral("Transfer Complete"));
    QTRY_VERIFY_WITH_TIMEOUT(m_session->board->table.slot(0).key.load() == 0, 15000);
    QTest::qWait(150);
    QCOMPARE(m_prompter->shown().size(), std::size_t{2});
    QCOMPARE(w.status->text(), QStringLiteral("Transfer Complete"));
    // The cancelled worker never posted.
    int posts = 0;
    for (const auto& request : m_devices->device().http().requests()) {
        posts += request.method == "POST" ? 1 : 0;
    }
    QCOMPARE(posts, 1);
}

void TestDetailedWindows::checkFailureSelectsItsField() {
    auto editor = makeEditor(deviceValues());
    const auto& w = editor->widgets();
    typeInto(w.smtpServerName, QString(64, QLatin1Char('s')));
    QTest::mouseClick(w.send, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(),
             std::vector<std::string>{
                 "The SMTP server name should contain no more than 63 characters."});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.smtpServerName));
    QCOMPARE(w.smtpServerName->selectedText(), QString(64, QLatin1Char('s')));
    QVERIFY(m_devices->device().http().requests().empty());
    QVERIFY(!m_folder->exists("Setting_o.txt"));
}

void TestDetailedWindows::slotsFullAndOldSlotsFreedByASendOnly() {
    const ParamValues values = writeDeviceFile();
    m_now = 1700000000;
    auto editor = makeEditor(values);
    ExchangeTable& table = m_session->board->table;
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        QVERIFY(table.take(static_cast<std::int32_t>(m_now - (i == 5 ? 301 : 10))));
    }
    QTest::mouseClick(editor->widgets().restart, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(),
             std::vector<std::string>{"Communication Memory Error Re-start this application."});
    m_prompter->clear();
    m_prompter->queueAnswer(PromptAnswer::No);
    QTest::mouseClick(editor->widgets().send, Qt::LeftButton);
    waitUntilIdle(*editor);
    QCOMPARE(editor->widgets().status->text(), QStringLiteral("Transfer Complete"));
    for (std::size_t i = 0; i < ExchangeTable::kSlotCount; ++i) {
        QVERIFY(i == 5 || table.slot(i).key.load() != 0);
    }
}

void TestDetailedWindows::closeIsRefusedWhileAnExchangeRuns() {
    m_devices->device().http().setFaults(silentDevice());
    auto editor = makeEditor(deviceValues());
    const auto& w = editor->widgets();
    QTest::mouseClick(w.restart, Qt::LeftButton);
    QVERIFY(!w.close->isEnabled());
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QVERIFY(editor->isVisible());
    editor->reject();
    QVERIFY(editor->isVisible());
    QTest::mouseClick(w.cancel, Qt::LeftButton);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
}

void TestDetailedWindows::pageTakesKeysAsOnTheDesktop() {
    CRX5Dset& page = makePage();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Tab goes as the page reads: into the radio pair at the chosen one, then its field.
    page.loginHistoryList()->setFocus(Qt::TabFocusReason);
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    tab();
    QCOMPARE(QApplication::focusWidget(), page.addressRadio());
    tab();
    QCOMPARE(QApplication::focusWidget(), page.addressField()->part(0));
    tab();
    QCOMPARE(QApplication::focusWidget(), page.loginIdField());
    QTest::mouseClick(page.domainRadio(), Qt::LeftButton);
    page.loginHistoryList()->setFocus(Qt::TabFocusReason);
    tab();
    QCOMPARE(QApplication::focusWidget(), page.domainRadio());
    tab();
    QCOMPARE(QApplication::focusWidget(), page.domainField());
    tab();
    QCOMPARE(QApplication::focusWidget(), page.loginIdField());

    // Alt and the underlined letter reach the fields.
    QTest::keyClick(&page, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), page.addressRadio());
    QTest::keyClick(&page, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), page.passwordField());

    // Enter on the focused "Get Settings" reads the device; "Cancel" has the focus meanwhile
    // and "Get Settings" takes it back.
    QTest::mouseClick(page.addressRadio(), Qt::LeftButton);
    typeAddress(page.addressField(), QString::fromLatin1(kDeviceAddress));
    typeInto(page.loginIdField(), QStringLiteral("admin"));
    typeInto(page.passwordField(), QStringLiteral("secret"));
    typeInto(page.portField(), QString::number(m_devices->port()));
    page.getSettingsButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page.getSettingsButton(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), page.cancelButton());
    waitUntilIdle(page);
    QCOMPARE(m_prompter->texts(), std::vector<std::string>{"Reception Successful"});
    QCOMPARE(QApplication::focusWidget(), page.getSettingsButton());
}

void TestDetailedWindows::editorTakesKeysAsOnTheDesktop() {
    const ParamValues values = writeDeviceFile();
    auto editor = makeEditor(values);
    const auto& w = editor->widgets();
    // The texts read as before: the mnemonic marks only underline a letter.
    QCOMPARE(w.send->text().remove(QLatin1Char('&')), QStringLiteral("Send Settings"));
    QCOMPARE(w.restart->text().remove(QLatin1Char('&')), QStringLiteral("RX-5 Restart"));
    QCOMPARE(w.close->text().remove(QLatin1Char('&')), QStringLiteral("Close"));

    // An address is one stop, and the groups' frame takes none.
    w.ipAddress->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.subnetMask->part(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w.ipAddress->part(0));
    w.close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.ipAddress->part(0));
    // Into a radio pair at the chosen radio.
    w.loginPassword->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.dns.off);
    QTest::keyClick(editor.get(), Qt::Key_E, Qt::AltModifier);  // "Wireless LAN ESS-ID"
    QCOMPARE(QApplication::focusWidget(), w.dns.off);           // disabled: nothing moves

    // F1 is "Help".
    QTest::keyClick(editor.get(), Qt::Key_F1);
    QCOMPARE(m_helpTopic, QStringLiteral("detailed.html#editor"));

    // After a send, and the restart it asks for, the focus is on "Send Settings" again.
    w.send->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.send, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.cancel);
    waitUntilIdle(*editor);
    QCOMPARE(w.status->text(), QStringLiteral("Transfer Complete"));
    QCOMPARE(QApplication::focusWidget(), w.send);
}

void TestDetailedWindows::listAndEditorKeepTheirProportions() {
    m_devices->device().update([](devsim::Rx5State& state) {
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
    QVERIFY(itemWidth >= 210 && valueWidth >= 190);
    QVERIFY(std::abs(itemWidth * 190 - valueWidth * 210) <= 210 * 2);
    QVERIFY(list->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) < valueWidth);
    for (const ParamLabel& label : kParamLabels) {
        QVERIFY(list->fontMetrics().horizontalAdvance(qtText(label.label)) < itemWidth);
    }

    auto editor =
        makeEditor(page.controller().rows().size() == 26 ? valuesOfRows(page.controller().rows())
                                                         : ParamValues{});
    // Every address field shows a whole address.
    const int address = editor->widgets().ipAddress->width();
    QVERIFY(address >= 4 * editor->fontMetrics().horizontalAdvance(QStringLiteral("255")));
    // At the font in use it fits a 1280x800 screen; a smaller one scrolls the groups.
    QVERIFY(editor->fullSize().width() < 1152 && editor->fullSize().height() < 720);
    editor->resize(editor->fullSize());
    QTest::qWait(50);  // the layout follows the new size

    // RX5_SCREENSHOT_DIR=docs keeps the pictures for docs/rx5uty.md.
    QString folder = qEnvironmentVariable("RX5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        folder = QString::fromStdString(m_folder->path().string());
    }
    QVERIFY(page.grab().save(QDir(folder).filePath(QStringLiteral("rx5uty-detailed.png"))));
    QVERIFY(editor->grab().save(QDir(folder).filePath(QStringLiteral("rx5uty-editor.png"))));
}

QTEST_MAIN(TestDetailedWindows)
#include "detailed_windows_test.moc"
