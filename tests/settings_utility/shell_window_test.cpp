// The main window as a whole: its keys, the single instance, help and about, and the style it
// runs with.

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>

#include "settings_utility/discovery/network_settings_dialog.h"
#include "settings_utility/shell/about_dialog.h"
#include "settings_utility/shell/deferred_icon_style.h"
#include "settings_utility/shell/help_window.h"
#include "tests/settings_utility/rx5uty_window_fixture.h"

namespace rx5::test {
namespace {

using discovery::CInitSet;
using shell::CMainFrame;
using shell::CRX5UtyApp;
using ShellWindowTest = RX5UtyWindowTest;

TEST_F(ShellWindowTest, KeysReachEveryControlAsOnTheDesktop) {
    startApp();
    startDevices(devsim::makeDevices(2));
    CMainFrame* frame = m_app->mainFrame();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTreeView* list = page().resultView();

    // The texts read as before: the mnemonic marks only underline a letter.
    ASSERT_EQ(page().searchButton()->text().remove(QLatin1Char('&')), QStringLiteral("Search"));
    ASSERT_EQ(page().changeSettingsButton()->text().remove(QLatin1Char('&')),
              QStringLiteral("Change Settings"));
    auto* sheet = qobject_cast<QTabWidget*>(frame->view()->sheet());
    ASSERT_EQ(sheet->tabText(0).remove(QLatin1Char('&')), QStringLiteral("Network Initialization"));
    ASSERT_EQ(sheet->tabText(1).remove(QLatin1Char('&')),
              QStringLiteral("Detailed Network Settings"));

    // Enter on a focused button presses it; the button has the focus again after the search.
    page().searchButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page().searchButton(), Qt::Key_Return);
    ASSERT_FALSE(page().searchButton()->isEnabled());
    ASSERT_TRUE(pollUntil([&] { return page().searchButton()->isEnabled(); }, 10s));
    ASSERT_EQ(frame->focusWidget(), page().searchButton());
    ASSERT_EQ(list->model()->rowCount(), 2);
    QApplication::setActiveWindow(frame);  // the Searching window had it meanwhile
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    // Tab goes as the page reads (the tabs and the computer's addresses are no stops); Alt and
    // the underlined letter reach the list and the buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page().changeSettingsButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), page().searchButton());
    QTest::keyClick(frame, Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(frame, Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(sheet->currentIndex(), 1);
    QTest::keyClick(frame, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(sheet->currentIndex(), 0);

    // Enter on a device is "Change Settings".
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(1, 0));
    QString mac;
    const auto pressEnter = [&] {
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::processEvents();  // the dialog opens once the key has been delivered
    };
    ASSERT_TRUE(answerModal<CInitSet>(pressEnter, [&](CInitSet* dialog) {
        mac = dialog->macField()->text();
        dialog->reject();
    }));
    ASSERT_EQ(mac, QStringLiteral("00-80-92-00-00-02"));

    // F1 opens the help.
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_F1);
    ASSERT_TRUE(frame->helpWindow() && frame->helpWindow()->isVisible());
    frame->helpWindow()->close();
}

TEST_F(ShellWindowTest, SecondInstanceIsRefused) {
    startApp();
    CRX5UtyApp second(m_prompter, *m_store, testOptions());
    ASSERT_FALSE(second.start());
    ASSERT_TRUE(second.mainFrame() == nullptr);
    ASSERT_EQ(m_prompter.shown(),
              (std::vector<Shown>{
                  {"The RX5Uty is already open.", PromptIcon::Information, PromptButtons::Ok}}));
    ASSERT_TRUE(m_app->mainFrame()->isVisible());
}

TEST_F(ShellWindowTest, HelpAndAbout) {
    CRX5UtyApp::Options withoutHelp = testOptions();
    withoutHelp.lockFolder = m_folder->filePath(QStringLiteral("other"));
    QDir().mkpath(withoutHelp.lockFolder);
    withoutHelp.programFolder = m_folder->path();
    {
        CRX5UtyApp noHelp(m_prompter, *m_store, withoutHelp);
        ASSERT_TRUE(noHelp.start());
        noHelp.mainFrame()->helpAction()->trigger();  // no help installed: nothing happens
        ASSERT_FALSE(noHelp.mainFrame()->helpWindow());
    }

    startApp();
    CMainFrame* frame = m_app->mainFrame();
    frame->helpAction()->trigger();
    ASSERT_TRUE(frame->helpWindow());
    ASSERT_TRUE(frame->helpWindow()->isVisible());
    ASSERT_TRUE(frame->helpWindow()->toPlainText().contains(QStringLiteral("Finding devices")));
    frame->helpWindow()->close();

    QString caption;
    QString text;
    const auto openAbout = [&] { frame->aboutAction()->trigger(); };
    ASSERT_TRUE(
        answerModal<rx5::shell::AboutDialog>(openAbout, [&](rx5::shell::AboutDialog* about) {
            caption = about->windowTitle();
            for (auto* label : about->findChildren<QLabel*>()) {
                text += label->text();
            }
            QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
        }));
    ASSERT_EQ(caption, QStringLiteral("RX-5 Settings Utility Version Info"));
    ASSERT_EQ(text, QStringLiteral("RX-5 Settings Utility Version 1.00(E)"));
}

TEST_F(ShellWindowTest, HelpExplainsEveryMessageAndClosesWithEscape) {
    using rx5::discovery::SettingOutcome;
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    frame->helpAction()->trigger();
    QPointer<rx5::shell::HelpWindow> help = frame->helpWindow();
    ASSERT_TRUE(help);
    const QString messages = help->toPlainText().section(QStringLiteral("Messages"), -1);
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
    for (const SettingOutcome outcome :
         {SettingOutcome::Completed, SettingOutcome::WrongLogin, SettingOutcome::Busy,
          SettingOutcome::ResultError, SettingOutcome::HeaderError, SettingOutcome::EmptyReply,
          SettingOutcome::NoAnswer}) {
        texts.emplace_back(rx5::discovery::settingOutcomeText(outcome));
    }
    for (const std::string& text : texts) {
        ASSERT_TRUE(messages.contains(QString::fromStdString(text))) << text;
    }

    // The time limit is per exchange, and the menu's network choice is explained.
    const QString start = help->toPlainText();
    ASSERT_TRUE(start.contains(QStringLiteral("after twice the chosen time")));
    ASSERT_TRUE(start.contains(QStringLiteral("Search Network")));
    ASSERT_TRUE(start.contains(QStringLiteral("F1")));
    help->showTopic(QStringLiteral("detailed.html#messages"));
    const QString detailed = help->toPlainText();
    ASSERT_TRUE(
        detailed.contains(QStringLiteral("Network Details : Communication Error(Response Error)")));
    ASSERT_TRUE(detailed.contains(QStringLiteral("Show Passwords")));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QTest::keyClick(help, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil(
        [&] { return !help; }));  // closed and gone: the next "How to Use" opens a new one
}

// The style RX5Uty runs with reads the overflow icon later, and draws the same pixels as the
// style it wraps, for that icon and the others.
TEST_F(ShellWindowTest, DeferredIconsAreTheStylesOwn) {
    const QString name = QApplication::style()->name();
    const rx5::shell::DeferredIconStyle deferred(name);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_MessageBoxWarning}) {
        const QIcon icon = deferred.standardIcon(which, nullptr, nullptr);
        const QIcon expected = plain->standardIcon(which, nullptr, nullptr);
        ASSERT_EQ(icon.isNull(), expected.isNull());
        ASSERT_EQ(icon.availableSizes(), expected.availableSizes());
        ASSERT_EQ(icon.pixmap(16, 16).toImage(), expected.pixmap(16, 16).toImage());
    }
}

}  // namespace
}  // namespace rx5::test
