/*
 * Drives the start dialog with simulated keys and clicks and checks its look, its keyboard
 * handling and what each action leads to. The fixture joins a real Launcher and StartDialog to a
 * fake opener and a scripted prompter, so an action shows up either as an opened URL or as a
 * message text. Tests that depend on focus call open() first, which waits until the window is
 * active. The closing test instead runs the dialog through StartWindow::runDialog() and ends it
 * from a timer.
 */
#include "start_menu/start_dialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "common/ui/window_placement.h"
#include "start_menu/dialog_geometry.h"
#include "start_menu/start_window.h"
#include "tests/start_menu/launch_fixtures.h"
#include "tests/support/scripted_prompter.h"

namespace rx5::start {
namespace {

using rx5::test::DiscFolder;
using rx5::test::FakeOpener;
using rx5::test::ScriptedPrompter;

// The real artwork from the source tree, so that the fixture's dialog has its icons.
const QDir kArtwork(QStringLiteral(RX5START_SOURCE_DIR "/artwork"));

// A button's text as shown, without the mnemonic marker.
std::string shown(QString text) {
    // The text is a copy, so the button keeps its marker: "&Execute" becomes "Execute" here only.
    return text.remove(QLatin1Char('&')).toStdString();
}

class StartDialogTest : public testing::Test {
protected:
    // The address goes to the launcher at construction, so a fixture that needs one passes it up
    // from its own constructor.
    explicit StartDialogTest(const QString& webAddress = {})
        : m_launcher(m_opener.opener(), m_prompter, webAddress),
          m_dialog(m_launcher, kArtwork, &m_window) {}

    // Shows the dialog as the program opens it and waits until it has the keyboard.
    void open() {
        m_dialog.show();
        m_dialog.activateWindow();
        // Until the window is active QApplication::focusWidget() can be null, and keys sent to it
        // would have no receiver.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    }

    void clickExecute() { QTest::mouseClick(&m_dialog.executeButton(), Qt::LeftButton); }

    std::vector<std::string> shownTexts() const { return m_prompter.texts(); }

    // The order of these members matters. The launcher is built from the opener and prompter and
    // the dialog from the launcher and window, so each comes after what it uses. Destruction runs
    // backwards: the dialog goes before its parent window, which would otherwise delete it as a
    // child although it was not made with new.
    DiscFolder m_disc;
    FakeOpener m_opener;
    ScriptedPrompter m_prompter;
    Launcher m_launcher;
    StartWindow m_window;
    StartDialog m_dialog;
};

TEST_F(StartDialogTest, OpensCentredWithTheFirstEntrySelected) {
    open();

    EXPECT_EQ(m_dialog.windowTitle(), "Start");
    EXPECT_EQ(m_dialog.parentWidget(), &m_window);
    const Qt::WindowFlags flags = m_dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    // The desktop's close (Alt+F4) ends it as Esc does.
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(m_dialog.minimumSize(), m_dialog.maximumSize());

    // Centred with the frame the desktop draws around it, which lies whole on the screen.
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // For a window, pos() includes the frame while size() does not, so the frame's margins are
    // added to the size.
    const QRect frame(m_dialog.pos(), m_dialog.size().grownBy(expectedFrameMargins(m_dialog)));
    const WindowOrigin origin =
        centredOrigin(desktop.width(), desktop.height(), frame.width(), frame.height());
    // The origin is computed from sizes alone, so the screen's own corner is added for a screen
    // that does not start at (0, 0).
    EXPECT_EQ(frame.topLeft(), desktop.topLeft() + QPoint(origin.left, origin.top));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(frame));

    QListWidget& list = m_dialog.list();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "Install RX-5 Settings Utility");
    EXPECT_EQ(list.item(1)->text(), "Open RX-5 User's Guide(.pdf)");
    EXPECT_EQ(list.item(2)->text(), "View Corvala Web Site");
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list.selectedItems(), QList<QListWidgetItem*>{list.item(0)});
    EXPECT_EQ(QApplication::focusWidget(), &list);
    // All three rows of 48 pixels are in view within the 320-pixel column.
    EXPECT_EQ(list.visualItemRect(list.item(2)), QRect(0, 96, 320, 48));
    // Exactly 3 * 48 = 144 high and the full 320 wide, so no scroll bar takes room from the rows.
    EXPECT_EQ(list.viewport()->size(), QSize(320, 144));

    EXPECT_TRUE(m_dialog.executeButton().isDefault());
    // The marker before the E is what makes Alt+E press the button.
    EXPECT_EQ(m_dialog.executeButton().text(), "&Execute");
    EXPECT_EQ(m_dialog.closeButton().text(), "&Close");
    EXPECT_EQ(shown(m_dialog.executeButton().text()), "Execute");
    EXPECT_EQ(shown(m_dialog.closeButton().text()), "Close");
}

TEST_F(StartDialogTest, FontsAndIconsAreMadeForTheList) {
    const QFont listFont = m_dialog.list().font();
    // family() returns the name asked for, not the face found, so this holds on a system without
    // that font too.
    EXPECT_EQ(listFont.family(), "MS Sans Serif");
    EXPECT_EQ(listFont.weight(), 800);
    // A 16-pixel character cell, or the largest the face has below it.
    EXPECT_LE(QFontMetrics(listFont).height(), 16);
    EXPECT_GE(QFontMetrics(listFont).height(), 15);
    for (const QPushButton* button : {&m_dialog.executeButton(), &m_dialog.closeButton()}) {
        EXPECT_EQ(button->font().family(), "MS Sans Serif");
        EXPECT_EQ(button->font().weight(), 500);
    }
    const auto* delegate = dynamic_cast<EntryRowDelegate*>(m_dialog.list().itemDelegate());
    // The cast gives null if the list still has another delegate, and the next line would
    // dereference it.
    ASSERT_NE(delegate, nullptr);
    EXPECT_TRUE(delegate->hasIcons());
}

TEST_F(StartDialogTest, EnterRightAfterOpeningRunsTheFirstEntry) {
    ASSERT_TRUE(m_disc.addFile("Install/setup.exe"));
    open();

    // Sent to whatever has the focus, as a real key press would be, so this also relies on the
    // list having it after opening.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // The whole vector is compared, so an entry run twice, once by the list and once by the
    // default button, would fail here.
    EXPECT_EQ(m_opener.opened, std::vector<QUrl>{m_disc.urlOf("Install/setup.exe")});
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(m_dialog.isVisible());
}

// A double-click on an entry carries it out, once; Alt+E is "Execute".
TEST_F(StartDialogTest, DoubleClickOrAltERunsAnEntry) {
    ASSERT_TRUE(m_disc.addFile("Manual/RX-5M Manual.pdf"));
    ASSERT_TRUE(m_disc.addFile("Install/setup.exe"));
    open();
    QListWidget& list = m_dialog.list();

    // Item rectangles are in the viewport's coordinates, which is why the clicks below go to the
    // viewport and not to the list.
    const QPoint onGuide = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onGuide);
    // A single click just selects the entry.
    EXPECT_TRUE(m_opener.opened.empty());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, onGuide);
    EXPECT_EQ(m_opener.opened, std::vector<QUrl>{m_disc.urlOf("Manual/RX-5M Manual.pdf")});
    EXPECT_EQ(list.selectedItems(), QList<QListWidgetItem*>{list.item(1)});

    // Back to the first entry, so that the second URL differs from the one already recorded.
    list.setCurrentRow(0);
    QTest::keyClick(&m_dialog, Qt::Key_E, Qt::AltModifier);
    // A button's letter presses it as a user sees it, released a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_opener.opened.size() == 2; }, 2000));
    EXPECT_EQ(m_opener.opened.back(), m_disc.urlOf("Install/setup.exe"));
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(m_dialog.isVisible());
}

// F1 opens the user's guide, with its message when the system cannot.
TEST_F(StartDialogTest, F1OpensTheUsersGuide) {
    ASSERT_TRUE(m_disc.addFile("Manual/RX-5M Manual.pdf"));
    open();
    QTest::keyClick(&m_dialog.list(), Qt::Key_F1);
    EXPECT_EQ(m_opener.opened, std::vector<QUrl>{m_disc.urlOf("Manual/RX-5M Manual.pdf")});
    EXPECT_TRUE(shownTexts().empty());

    // The opener function reads this flag at each call, so the change reaches the launcher that is
    // already built.
    m_opener.accepts = false;
    QTest::keyClick(&m_dialog.list(), Qt::Key_F1);
    // Asserted, since front() on an empty vector is undefined.
    ASSERT_EQ(shownTexts().size(), 1u);
    EXPECT_TRUE(shownTexts().front().starts_with("Was not able to open RX-5 User's Guide."));
    // F1 runs the guide's entry whatever is selected, and leaves the selection on the first row.
    EXPECT_EQ(m_dialog.list().selectedItems(), QList<QListWidgetItem*>{m_dialog.list().item(0)});
}

// Tab goes from the list to "Execute" and "Close" and back, as on screen.
TEST_F(StartDialogTest, TabFollowsTheScreen) {
    open();
    // The list's type is spelled out because the pointers are of different widget classes and no
    // common type would be deduced. The third Tab wraps round to the list.
    for (QWidget* next : std::initializer_list<QWidget*>{
             &m_dialog.executeButton(), &m_dialog.closeButton(), &m_dialog.list()}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(StartDialogTest, WithoutInstallFolderTheMessageComesAndTheWindowStaysOpen) {
    open();

    clickExecute();
    // The second click shows that the dialog still works after a message, and that the message
    // comes again each time.
    clickExecute();

    EXPECT_TRUE(m_opener.opened.empty());
    ASSERT_EQ(m_prompter.shown().size(), 2u);
    EXPECT_EQ(m_prompter.shown()[0],
              (ScriptedPrompter::Shown{"Was not able to start installer.\n\nGo to 'Install' "
                                       "folder and click [Setup.exe] to start installation.",
                                       PromptIcon::None, PromptButtons::Ok}));
    EXPECT_EQ(m_prompter.shown()[1], m_prompter.shown()[0]);
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(StartDialogTest, UsersGuideWithoutViewerNamesTheViewer) {
    // The file exists, so the failure comes from the opener's refusal and not from a missing
    // target.
    ASSERT_TRUE(m_disc.addFile("Manual/RX-5M Manual.pdf"));
    m_opener.accepts = false;
    open();

    // Moves from the first row, selected at opening, to the guide in the second.
    QTest::keyClick(&m_dialog.list(), Qt::Key_Down);
    clickExecute();

    EXPECT_EQ(m_opener.opened, std::vector<QUrl>{m_disc.urlOf("Manual/RX-5M Manual.pdf")});
    EXPECT_EQ(shownTexts(), std::vector<std::string>{
                                "Was not able to open RX-5 User's Guide.\n\nGo to 'Manual' folder "
                                "and click [RX-5M Manual.pdf].\nTo view '.pdf' file, Adobe "
                                "Acrobat or Acrobat Reader needs to be installed on your PC."});
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(StartDialogTest, WebSiteWithoutAddressGivesItsMessage) {
    open();
    // Row 2 is the web site; the fixture's default address is empty.
    m_dialog.list().setCurrentRow(2);

    clickExecute();

    EXPECT_TRUE(m_opener.opened.empty());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Was not able to view Corvala HomePage."});
}

class StartDialogWithAddressTest : public StartDialogTest {
protected:
    StartDialogWithAddressTest()
        : StartDialogTest(QStringLiteral("https://www.example.com/rx5/")) {}
};

TEST_F(StartDialogWithAddressTest, WebSiteOpensTheAddress) {
    open();
    m_dialog.list().setCurrentRow(2);

    clickExecute();

    EXPECT_EQ(m_opener.opened, std::vector<QUrl>{QUrl("https://www.example.com/rx5/")});
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(StartDialogTest, ExecuteWithoutSelectionDoesNothing) {
    // With the installer in place, an entry run by mistake would be recorded by the opener.
    ASSERT_TRUE(m_disc.addFile("Install/setup.exe"));
    open();
    // This clears the selection but leaves the current row as it was, so the test tells a dialog
    // that goes by the selection from one that goes by the current row.
    m_dialog.list().clearSelection();

    clickExecute();

    EXPECT_TRUE(m_opener.opened.empty());
    EXPECT_TRUE(shownTexts().empty());
}

// Esc, "Close" by mouse, by Alt+C or by Enter on it, and the desktop's close (Alt+F4) all end
// the dialog the same way.
TEST_F(StartDialogTest, EscapeOrCloseEndsTheDialogAndClosesTheMainWindow) {
    const std::function<void(StartDialog&)> ways[] = {
        [](StartDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](StartDialog& dialog) { QTest::mouseClick(&dialog.closeButton(), Qt::LeftButton); },
        [](StartDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier); },
        [](StartDialog& dialog) {
            // With the focus on it, Enter presses this button and not the default "Execute".
            dialog.closeButton().setFocus();
            QTest::keyClick(&dialog.closeButton(), Qt::Key_Return);
        },
        [](StartDialog& dialog) { dialog.close(); },
    };
    // The same dialog and window serve every pass, so the test also shows that they can be run
    // again after each way of closing.
    for (const auto& endDialog : ways) {
        int closes = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&m_window, &StartWindow::closed, [&] { ++closes; });
        // runDialog() does not return until the dialog ends, so the closing action is queued
        // beforehand and fires once the event loop is running.
        QTimer::singleShot(0, &m_dialog, [&] {
            if (QApplication::activeModalWidget() != &m_dialog) {
                ADD_FAILURE() << "the dialog is not the modal window";
                // Ends the dialog even on failure; otherwise runDialog() would wait for good and
                // the test would hang.
                m_dialog.reject();
                return;
            }
            endDialog(m_dialog);
        });

        m_window.runDialog(m_dialog);

        EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(m_dialog.isVisible());
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(m_window.isVisible());
        EXPECT_EQ(m_window.objectName(), "ORVANE_START");
        EXPECT_EQ(m_window.windowTitle(), "Start");
        // The lambda refers to this pass's counter, so it must be disconnected before the counter
        // goes out of scope.
        QObject::disconnect(counting);
    }
    EXPECT_TRUE(m_opener.opened.empty());
}

TEST(StartDialogArtworkTest, MissingArtworkLeavesTheListWithoutIcons) {
    // An existing folder with nothing in it, so each icon file is missing.
    const QTemporaryDir emptyFolder;
    ScriptedPrompter prompter;
    FakeOpener opener;
    Launcher launcher(opener.opener(), prompter, {});
    StartDialog dialog(launcher, QDir(emptyFolder.path()));

    const auto* delegate = dynamic_cast<EntryRowDelegate*>(dialog.list().itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_FALSE(delegate->hasIcons());
    EXPECT_EQ(dialog.list().count(), 3);
    // Missing icons are no reason to bother the user with a message; the entries are all there as
    // text.
    EXPECT_TRUE(prompter.shown().empty());
}

}  // namespace
}  // namespace rx5::start
