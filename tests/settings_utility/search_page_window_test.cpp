// The search page: searching, the result list, the ports, the network the search goes out of,
// copying the list, and the page's picture.

#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "settings_utility/discovery/network_settings_dialog.h"
#include "tests/settings_utility/rx5uty_window_fixture.h"

namespace rx5::test {
namespace {

using discovery::CInitSet;
using discovery::CRX5Init;
using discovery::NetworkInitialization;
using discovery::SearchMode;
using shell::CMainFrame;
using SearchPageTest = RX5UtyWindowTest;

// The labels of a menu's items and of those checked.
std::pair<QStringList, QStringList> menuItems(const QMenu* menu) {
    // Labels come back in menu order. The checked ones are a list of their own, so a menu with no
    // mark, or with two, fails the comparison too.
    QStringList labels;
    QStringList checked;
    for (const QAction* action : menu->actions()) {
        labels.append(action->text());
        if (action->isChecked()) {
            checked.append(action->text());
        }
    }
    return {labels, checked};
}

// Sends one half of a key stroke, so that a test can hold one key down while it presses another;
// QTest::keyClick would release it at once. The event can live on the stack because sendEvent
// delivers it before returning and does not take ownership. Control is set as the modifier on
// every event.
void sendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::ControlModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

// Follows one change from the list to the device: the selected row decides whose settings the
// dialog shows, Send carries them over, and the result comes back as a message.
TEST_F(SearchPageTest, SearchSelectAndSendGivesTheDevicesResult) {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QTreeView* list = page().resultView();
    ASSERT_EQ(list->model()->rowCount(), 2);
    ASSERT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("10.0.0.1"));
    ASSERT_EQ(list->model()->index(1, 2).data().toString(), QStringLiteral("00-80-92-00-00-02"));

    // Row 1 is the second device, so a dialog that took the first row regardless would show the
    // wrong hardware address below.
    list->setCurrentIndex(list->model()->index(1, 0));
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    // An ASSERT that fails inside the callback leaves only the callback, not the test, so the Send
    // click after it would be skipped.
    ASSERT_TRUE(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        ASSERT_EQ(dialog->windowTitle(), QStringLiteral("Network Settings"));
        ASSERT_EQ(dialog->macField()->text(), QStringLiteral("00-80-92-00-00-02"));
        ASSERT_TRUE(dialog->macField()->isReadOnly());
        ASSERT_EQ(dialog->ipField()->text(), std::string("10.0.0.2"));
        ASSERT_TRUE(dialog->sendButton()->isDefault());
        dialog->ipField()->setText(QStringLiteral("10.0.0.77"));
        QTest::keyClicks(dialog->loginIdField(), QStringLiteral("vyx-user"));
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("qmr-tulvex"));
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    }));
    // The answer arrives some time after the dialog has been dealt with, so the message is waited
    // for, not expected at once.
    ASSERT_TRUE(pollUntil([&] { return m_prompter.shown().size() == std::size_t{1}; }, 5s));
    ASSERT_EQ(m_prompter.shown().front(),
              (Shown{"Settings Completed", PromptIcon::Information, PromptButtons::Ok}));
    // The attribute is set while the page has a cursor of its own; by the time the message is up,
    // that cursor must have been taken back.
    ASSERT_FALSE(page().testAttribute(Qt::WA_SetCursor));
    ASSERT_EQ(m_devices->devices()[1].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 77}));
    // The list keeps the former address until the next search.
    ASSERT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("10.0.0.2"));
}

TEST_F(SearchPageTest, ListShowsArrivalsOnTopThenSortsAtTheEnd) {
    startApp();
    std::vector<devsim::SimulatedDevice> devices = devsim::makeDevices(3);
    devices[0].ip = {10, 0, 0, 30};
    devices[2].ip = {10, 0, 0, 10};
    startDevices(devices);  // arrival order 10.0.0.30, 10.0.0.2, 10.0.0.10
    QTreeView* list = page().resultView();
    // The list as it stands when the last device has arrived, while the search still runs.
    QStringList onArrival;
    // Starts as Idle so that the check for Searching also fails if the third device is never
    // announced.
    SearchMode modeOnArrival = SearchMode::Idle;
    // Context object of the connection. It is declared after the variables the lambda writes to,
    // so it is destroyed first and ends the connection while they still exist.
    QObject arrivals;
    QObject::connect(&page().network(), &NetworkInitialization::deviceFound, &arrivals,
                     [&](int tableIndex) {
                         // Table indexes count from 0, so 2 is the third and last device. Its row
                         // must already be in the model when the signal is emitted, or the copy
                         // would hold two rows.
                         if (tableIndex != 2) {
                             return;
                         }
                         modeOnArrival = page().network().mode();
                         for (int row = 0; row < list->model()->rowCount(); ++row) {
                             onArrival.append(list->model()->index(row, 0).data().toString());
                         }
                     });
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return list->model()->rowCount() == 3; }, 5s));
    ASSERT_EQ(modeOnArrival, SearchMode::Searching);
    ASSERT_EQ(onArrival, (QStringList{"10.0.0.10", "10.0.0.2", "10.0.0.30"}));
    // The Search button is enabled again when the search is over, and the list must be sorted by
    // then.
    ASSERT_TRUE(pollUntil([&] { return page().searchButton()->isEnabled(); }, 10s));
    ASSERT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("10.0.0.2"));
    ASSERT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("10.0.0.10"));
    ASSERT_EQ(list->model()->index(2, 0).data().toString(), QStringLiteral("10.0.0.30"));
    ASSERT_TRUE(m_prompter.shown().empty());
}

TEST_F(SearchPageTest, ChangeSettingsNeedsASelectedDevice) {
    startApp();
    startDevices(devsim::makeDevices(1));
    searchToEnd();
    QTreeView* list = page().resultView();
    // Clears the selection but leaves any current index alone, so the page has to go by what is
    // selected.
    list->clearSelection();
    const Shown selectDevice{"Please select a Device.", PromptIcon::Warning, PromptButtons::Ok};

    // Five pixels in from the left and up from the bottom of the viewport: below the single row,
    // so the double-click meets no device.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       QPoint(5, list->viewport()->height() - 5));
    ASSERT_EQ(m_prompter.shown(), std::vector<Shown>{selectDevice});

    // The prompter keeps every message, so the second warning is expected behind the first one.
    QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    ASSERT_EQ(m_prompter.shown(), (std::vector<Shown>{selectDevice, selectDevice}));

    // A double-click on a row opens the dialog for that row; Cancel changes nothing.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // The rectangle is that of the row's first cell in viewport coordinates, which is why the
    // clicks go to the viewport. This click selects the row again after the clearing above.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    const auto doubleClickRow = [&] {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    };
    ASSERT_TRUE(answerModal<CInitSet>(doubleClickRow, [](CInitSet* dialog) {
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }));
    // Still the two earlier warnings: neither opening the dialog nor cancelling it added a
    // message.
    ASSERT_EQ(m_prompter.shown().size(), std::size_t{2});
    ASSERT_TRUE(m_devices->receivedSettings().empty());
}

// With no devices to answer, the search still runs its full time, which leaves room to look at the
// window while it is up.
TEST_F(SearchPageTest, SearchingWindowHidesOnEscapeAndClosesAtTheEnd) {
    startApp();
    startDevices({});
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    // A QPointer turns null when the window is deleted, which lets the end of the test tell a
    // deleted window from a hidden one.
    QPointer<QDialog> searching = page().searchingWindow();
    ASSERT_TRUE(searching);
    ASSERT_TRUE(searching->isVisible());
    ASSERT_FALSE(page().changeSettingsButton()->isEnabled());
    // Centred on the property sheet, less 100 and 80 pixels.
    QWidget* sheet = m_app->mainFrame()->view()->sheet();
    const QPoint sheetAt = sheet->mapToGlobal(QPoint(0, 0));
    // For a sheet of 600 x 500 at (100, 50) this gives (100 + 300 - 100, 50 + 250 - 80), that is
    // (300, 220).
    ASSERT_EQ(searching->pos(), QPoint(sheetAt.x() + sheet->width() / 2 - 100,
                                       sheetAt.y() + sheet->height() / 2 - 80));
    QTest::keyClick(searching, Qt::Key_Escape);
    ASSERT_FALSE(searching->isVisible());
    // Escape puts away only the window; the search behind it goes on.
    ASSERT_EQ(page().network().mode(), SearchMode::Searching);
    ASSERT_TRUE(pollUntil([&] { return page().searchButton()->isEnabled(); }, 10s));
    // The window may be deleted a little later than the button is enabled, so this is a second
    // wait.
    ASSERT_TRUE(pollUntil([&] { return !searching; }));
    ASSERT_TRUE(page().changeSettingsButton()->isEnabled());
}

TEST_F(SearchPageTest, AdapterListShowsThePCsAddresses) {
    startApp();
    QTreeWidget* adapters = page().adapterList();
    QStringList rows;
    for (int row = 0; row < adapters->topLevelItemCount(); ++row) {
        rows.append(adapters->topLevelItem(row)->text(0) + " / " +
                    adapters->topLevelItem(row)->text(1));
    }
    ASSERT_EQ(rows, (QStringList{"192.0.2.11 / 255.255.255.0", "0.0.0.0 / 0.0.0.0",
                                 "192.0.2.10 / 255.255.255.0"}));
}

TEST_F(SearchPageTest, CtrlYNTogglesThePortFields) {
    startApp();
    CRX5Init& searchPage = page();
    ASSERT_FALSE(searchPage.portFieldsShown());
    ASSERT_EQ(searchPage.sendPortField()->text(), QStringLiteral("62102"));
    ASSERT_EQ(searchPage.receivePortField()->text(), QStringLiteral("62100"));

    // The keys go to a button inside the page, so the page must notice them although a child has
    // the focus.
    QWidget* target = searchPage.searchButton();
    // A widget becomes the application's focus widget only in the active window, so activation
    // comes before setFocus.
    QApplication::setActiveWindow(m_app->mainFrame());
    target->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), target);
    sendKey(target, QEvent::KeyPress, Qt::Key_Control);
    sendKey(target, QEvent::KeyPress, Qt::Key_Y);
    // Y alone changes nothing; it only arms the N that follows while Y is still down.
    ASSERT_FALSE(searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyPress, Qt::Key_N);
    ASSERT_TRUE(searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyPress, Qt::Key_N, true);  // auto-repeat toggles again
    ASSERT_FALSE(searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyRelease, Qt::Key_N);
    // Y is still held, so a fresh N toggles from hidden to shown. The release of N just before
    // must not have toggled, or this would end hidden.
    sendKey(target, QEvent::KeyPress, Qt::Key_N);
    ASSERT_TRUE(searchPage.portFieldsShown());
    sendKey(target, QEvent::KeyRelease, Qt::Key_Y);
    sendKey(target, QEvent::KeyPress, Qt::Key_N);
    // With Y released, N no longer toggles and the fields stay as they were.
    ASSERT_TRUE(searchPage.portFieldsShown());

    // Typed ports: at most 7 characters, low 16 bits, empty is 0.
    typeInto(searchPage.sendPortField(), QStringLiteral("65537"));
    // 65537 is 65536 + 1, so its low 16 bits are 1. The typed value reaches the network object
    // without a search being started.
    ASSERT_EQ(searchPage.network().sendPort(), std::uint16_t{1});
    searchPage.receivePortField()->clear();
    ASSERT_EQ(searchPage.network().receivePort(), std::uint16_t{0});
    typeInto(searchPage.receivePortField(), QStringLiteral("62a015"));  // digits only
    ASSERT_EQ(searchPage.receivePortField()->text(), QStringLiteral("62015"));
    ASSERT_EQ(searchPage.network().receivePort(), std::uint16_t{62015});
}

TEST_F(SearchPageTest, SearchNetworkMenuChoosesAndKeepsTheCard) {
    // The test reads and writes the stored choice under this key directly, to check what is saved
    // and to plant a value before a start.
    const QString key = QStringLiteral("MainFrame/searchNetwork");
    startApp();
    CMainFrame* frame = m_app->mainFrame();
    QMenu* choices = frame->searchNetworkMenu();
    ASSERT_EQ(choices->title(), QStringLiteral("Search Network"));
    QMenu* menu = frame->menuBar()->actions().constFirst()->menu();
    ASSERT_EQ(menu->title(), QStringLiteral("&Menu"));
    ASSERT_TRUE(menu->actions().contains(choices->menuAction()));
    const QStringList labels{QStringLiteral("All networks"), QStringLiteral("lo (127.0.0.1)"),
                             QStringLiteral("rx5test1 (192.0.2.10, 198.51.100.10)")};
    ASSERT_EQ(menuItems(choices), std::make_pair(labels, QStringList{labels[0]}));
    // An empty name stands for all networks, both here and in the store.
    ASSERT_EQ(page().network().searchNetwork(), std::string());

    // Out of loopback, where the devices are: they are found as before.
    choices->actions()[1]->trigger();
    // Choosing an entry takes effect and is stored at once, by the card's bare name without the
    // addresses of the label.
    ASSERT_EQ(page().network().searchNetwork(), std::string("lo"));
    ASSERT_EQ(m_store->value(key).toString(), QStringLiteral("lo"));
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    ASSERT_EQ(page().network().resultList().rowCount(), 2);
    ASSERT_TRUE(m_prompter.shown().empty());

    // A card the machine does not have: the search says so and keeps the list.
    frame->updateSearchNetworkMenu();
    // The entry is fetched from the menu after the update. Choosing the card succeeds and is
    // stored; only the search that tries to use it fails.
    choices->actions()[2]->trigger();
    ASSERT_EQ(m_store->value(key).toString(), QStringLiteral("rx5test1"));
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    ASSERT_EQ(
        m_prompter.texts(),
        std::vector<std::string>{"The network card \"rx5test1\" cannot be used: No such device"});
    // Checked without waiting: the failed search is over when the click returns, and the two rows
    // are those of the search before.
    ASSERT_TRUE(page().searchButton()->isEnabled());
    ASSERT_EQ(page().network().resultList().rowCount(), 2);

    // The choice is kept for the next start, also when the card has gone since.
    m_app.reset();
    startApp();
    ASSERT_EQ(m_app->mainFrame()->searchPage()->network().searchNetwork(), std::string("rx5test1"));
    m_app->mainFrame()->updateSearchNetworkMenu();
    ASSERT_EQ(menuItems(m_app->mainFrame()->searchNetworkMenu()),
              std::make_pair(labels, QStringList{labels[2]}));
    m_app.reset();
    m_store->setValue(key, QStringLiteral("rx5gone0"));
    startApp();
    choices = m_app->mainFrame()->searchNetworkMenu();
    m_app->mainFrame()->updateSearchNetworkMenu();
    // A stored card that is not among the present ones gets a fourth entry of its own, checked and
    // without addresses, so the user can see what is in force.
    ASSERT_EQ(menuItems(choices), std::make_pair(labels + QStringList{QStringLiteral("rx5gone0")},
                                                 QStringList{QStringLiteral("rx5gone0")}));
    choices->actions()[0]->trigger();
    ASSERT_EQ(page().network().searchNetwork(), std::string());
    // A null and an empty QString compare equal, so this accepts a removed key as well as an empty
    // value.
    ASSERT_EQ(m_store->value(key).toString(), QString());
}

TEST_F(SearchPageTest, CtrlCCopiesTheSelectedRowsOrAll) {
    startApp();
    QTreeView* list = page().resultView();
    QApplication::setActiveWindow(m_app->mainFrame());
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // A known text makes it visible that copying from an empty list leaves the clipboard alone
    // instead of emptying it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));  // an empty list

    startDevices(devsim::makeDevices(3));
    searchToEnd();
    // The Searching window may have been active meanwhile, so the main window and the list are
    // given the focus again.
    QApplication::setActiveWindow(m_app->mainFrame());
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // Nothing is selected, so all rows are copied: tabs between the columns, and a line end after
    // each row, the last included.
    ASSERT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("10.0.0.1\t255.255.255.0\t00-80-92-00-00-01\n"
                             "10.0.0.2\t255.255.255.0\t00-80-92-00-00-02\n"
                             "10.0.0.3\t255.255.255.0\t00-80-92-00-00-03\n"));

    // The current cell is in the address column at the far right, yet the copy must hold the whole
    // row.
    list->setCurrentIndex(list->model()->index(1, 2));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("10.0.0.2\t255.255.255.0\t00-80-92-00-00-02\n"));
}

TEST_F(SearchPageTest, PagePictureIsDrawnWithWhiteTransparent) {
    startApp();
    startDevices(devsim::makeDevices(3));
    searchToEnd();
    page().resultView()->setCurrentIndex(page().resultView()->model()->index(1, 0));
    const QImage window = m_app->mainFrame()->grab().toImage();
    // The page is grabbed by itself so that picturePosition can be used as a pixel position
    // directly; this holds at a device pixel ratio of 1.
    const QImage pageImage = page().grab().toImage();
    const QPoint picture = page().picturePosition();
    ASSERT_TRUE(picture.x() > page().adapterList()->geometry().right());
    ASSERT_EQ(picture.y(), page().adapterList()->geometry().top());
    // The unit's case, and the white around it showing the page's own background.
    ASSERT_EQ(pageImage.pixelColor(picture + QPoint(10, 50)), QColor(64, 84, 112));
    // Two pixels in from the picture's corner the page's window colour must show through; a
    // picture drawn opaque would give white.
    ASSERT_EQ(pageImage.pixelColor(picture + QPoint(2, 2)),
              page().palette().color(QPalette::Window));
    // The window as it looks after a search; RX5_SCREENSHOT_DIR=docs keeps it for the README.
    QString folder = qEnvironmentVariable("RX5_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        folder = m_folder->path();
    }
    // A relative folder is taken from the working directory. Saving does not create folders, so
    // one that does not exist fails the test.
    ASSERT_TRUE(window.save(QDir(folder).filePath(QStringLiteral("rx5uty.png"))));
}

}  // namespace
}  // namespace rx5::test
