// The menu's settings and what they store: the login history switch, the communication time,
// and clearing the histories.

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <string_view>

#include "tests/settings_utility/rx5uty_window_fixture.h"

namespace rx5::test {
namespace {

using shell::CMainFrame;
using MenuSettingsTest = RX5UtyWindowTest;

// Starts the application on a prepared settings store, triggers menu actions and checks that the
// session, the store, the check marks and the files on disk agree. What a start should find has to
// be stored before startApp(). The tests call updateMenuMarks() before they look at check marks,
// because that is where the marks are brought into line with the settings.
TEST_F(MenuSettingsTest, FirstStartStoresLoginHistoryOn) {
    ASSERT_FALSE(m_store->contains(QStringLiteral("MainFrame/hist")));
    startApp();
    // The default is written to the store and not merely assumed, so the next start finds a value.
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/hist")).toInt(), 1);
    ASSERT_TRUE(m_app->mainFrame()->session().loginHistory);
    ASSERT_EQ(m_app->mainFrame()->session().communicationTime, 3);
    m_app->mainFrame()->updateMenuMarks();
    ASSERT_TRUE(m_app->mainFrame()->communicationTimeActions()[0]->isChecked());
    ASSERT_TRUE(m_app->mainFrame()->loginHistoryOn()->isChecked());
    ASSERT_FALSE(m_app->mainFrame()->loginHistoryOff()->isChecked());
    ASSERT_EQ(m_app->mainFrame()->windowTitle(), QStringLiteral("RX-5 Settings Utility"));
}

// A stored communication time, the seconds it is read as and the menu item then checked (-1:
// none).
struct StoredTime {
    const char* name;
    int stored;
    int seconds;
    int checkedItem;
    // googletest finds this by argument-dependent lookup and prints the row's name in place of its
    // raw bytes.
    friend void PrintTo(const StoredTime& row, std::ostream* out) { *out << row.name; }
};

// TEST_P needs a fixture that also has the parameter interface, so an alias like the one above
// would not do.
class StoredCommunicationTimeTest : public RX5UtyWindowTest,
                                    public ::testing::WithParamInterface<StoredTime> {};

// A time outside 3 to 12 falls back to 3 and not to the nearer limit: 20 is read as 3. A 4 is in
// range and kept, but no menu item stands for it.
INSTANTIATE_TEST_SUITE_P(Values, StoredCommunicationTimeTest,
                         ::testing::Values(StoredTime{"Above12", 20, 3, 0},
                                           StoredTime{"Below3", 1, 3, 0},
                                           StoredTime{"BetweenLevels", 4, 4, -1},
                                           StoredTime{"Level4", 10, 10, 3},
                                           StoredTime{"Slowest", 12, 12, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoredCommunicationTimeTest, IsReadAndMarked) {
    const int stored = GetParam().stored;
    const int seconds = GetParam().seconds;
    const int checkedItem = GetParam().checkedItem;
    m_store->setValue(QStringLiteral("MainFrame/comTime"), stored);
    startApp();
    ASSERT_EQ(m_app->mainFrame()->session().communicationTime, seconds);
    m_app->mainFrame()->updateMenuMarks();
    const auto& actions = m_app->mainFrame()->communicationTimeActions();
    for (int item = 0; item < static_cast<int>(actions.size()); ++item) {
        // With checkedItem at -1 the comparison is false for every index, so all items must be
        // unchecked.
        ASSERT_EQ(actions[static_cast<std::size_t>(item)]->isChecked(), item == checkedItem);
    }
    // Reading does not correct the store: a stored 20 stays 20 while the session runs with 3.
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/comTime")).toInt(), stored);
}

TEST_F(MenuSettingsTest, MenuCommandsStoreTheirValues) {
    // Starts with the history off so that the ON command has something to change.
    m_store->setValue(QStringLiteral("MainFrame/hist"), 0);
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    ASSERT_FALSE(frame->session().loginHistory);
    // The items are labelled by level, not by seconds: level 3 sets 8 seconds.
    ASSERT_EQ(frame->communicationTimeActions()[2]->text(), QStringLiteral("3"));
    frame->communicationTimeActions()[2]->trigger();
    ASSERT_EQ(frame->session().communicationTime, 8);
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/comTime")).toInt(), 8);

    QSignalSpy changes(frame, &CMainFrame::loginHistoryChanged);
    frame->loginHistoryOn()->trigger();
    ASSERT_TRUE(frame->session().loginHistory);
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/hist")).toInt(), 1);
    frame->loginHistoryOff()->trigger();
    ASSERT_EQ(m_store->value(QStringLiteral("MainFrame/hist")).toInt(), 0);
    ASSERT_EQ(changes.count(), 2);

    // A stored value that is neither 0 nor 1 leaves both unmarked and the history on; showing
    // the marks does not act as the ON command on the page.
    m_store->setValue(QStringLiteral("MainFrame/hist"), 5);
    frame->updateMenuMarks();
    ASSERT_FALSE(frame->loginHistoryOn()->isChecked());
    ASSERT_FALSE(frame->loginHistoryOff()->isChecked());
    ASSERT_TRUE(frame->session().loginHistory);
    // The history went from off back to on without the signal, so the count is still the two from
    // the commands.
    ASSERT_EQ(changes.count(), 2);
}

// Two questions guard two kinds of history, and the test answers them in both mixed ways to show
// that either answer stands alone.
TEST_F(MenuSettingsTest, ClearLoginHistoryAsksTwice) {
    const QDir data(m_folder->filePath(QStringLiteral("data")));
    ASSERT_TRUE(QDir().mkpath(data.path()));
    for (const char* name :
         {"history.log", "SettingH_10_0_0_1.txt", "SettingH_x.txt", "Setting.txt"}) {
        QFile file(data.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Compared through string_view because == on two char pointers compares addresses. Just
        // the login history needs content.
        if (std::string_view(name) == "history.log") {
            file.write("####################\r\n10.0.0.9\r\nid\r\npw\r\n80\r\n");
        }
    }
    startApp();
    rx5::detailed::CRX5Dset* detailed = m_app->mainFrame()->detailedPage();
    ASSERT_EQ(detailed->loginHistoryList()->count(), 1);
    // The two SettingH_ files count even though they are empty; Setting.txt is no history.
    ASSERT_EQ(detailed->settingsHistoryList()->count(), 2);
    // The answers are taken in the order of the questions, so they have to be queued before the
    // action is triggered.
    m_prompter.queueAnswer(PromptAnswer::No);
    m_prompter.queueAnswer(PromptAnswer::Yes);
    m_app->mainFrame()->clearLoginHistoryAction()->trigger();
    ASSERT_EQ(m_prompter.shown(),
              (std::vector<Shown>{{"This will erase the Login History. OK?",
                                   PromptIcon::Information, PromptButtons::YesNo},
                                  {"Do you wish to erase the Network Settings History?",
                                   PromptIcon::Information, PromptButtons::YesNo}}));
    // No kept history.log, Yes removed both SettingH_ files, and Setting.txt is not touched by
    // either.
    ASSERT_EQ(data.entryList(QDir::Files, QDir::Name), (QStringList{"Setting.txt", "history.log"}));
    // The lists show what is left at once.
    ASSERT_EQ(detailed->loginHistoryList()->count(), 1);
    ASSERT_EQ(detailed->settingsHistoryList()->count(), 0);

    m_prompter.queueAnswer(PromptAnswer::Yes);
    m_prompter.queueAnswer(PromptAnswer::No);
    m_app->mainFrame()->clearLoginHistoryAction()->trigger();
    // This time the first answer was Yes, so history.log goes although the second question got No.
    ASSERT_EQ(data.entryList(QDir::Files), QStringList{"Setting.txt"});
    ASSERT_EQ(detailed->loginHistoryList()->count(), 0);
}

}  // namespace
}  // namespace rx5::test
