// The "Network Settings" dialog: its checks and their messages, a device that does not answer,
// its size and place, and its keys.

#include <QLabel>
#include <QScreen>

#include <algorithm>

#include "common/ui/window_placement.h"
#include "settings_utility/discovery/network_settings_dialog.h"
#include "settings_utility/shell/help_window.h"
#include "tests/settings_utility/rx5uty_window_fixture.h"

namespace rx5::test {
namespace {

using discovery::CInitSet;
using NetworkSettingsDialogTest = RX5UtyWindowTest;

// Opens the dialog from the search page with simulated devices behind it, works it by mouse and
// keyboard, and checks the messages, the devices' new addresses and the layout. The tests share
// one order of steps: start the application, start the devices, search, select a row, then click
// the button, which acts on that row. answerModal takes the click that opens the dialog and a
// function that works inside it. A device's answer can come after the dialog has closed, so such
// results are polled for.
TEST_F(NetworkSettingsDialogTest, FailedCheckKeepsTheDialogOpen) {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QTreeView* list = page().resultView();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Collected here and compared after the dialog has closed: a failed ASSERT inside the function
    // would leave just that function, with the dialog still open.
    std::vector<std::string> openAfterSend;
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    ASSERT_TRUE(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        for (const char* address : {"0.0.0.0", "10.0.0.255", "10.0.0.2"}) {
            dialog->ipField()->setText(QString::fromLatin1(address));
            QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
            if (dialog->isVisible()) {
                openAfterSend.push_back(address);
            }
        }
        dialog->ipField()->setText(QStringLiteral("10.0.0."));  // a blank part reads as 0
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        if (dialog->isVisible()) {
            openAfterSend.push_back("10.0.0.");
        }
        // The last Send was refused too, so the dialog has to be closed by hand before the click
        // that opened it can return.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }));
    ASSERT_EQ(openAfterSend,
              (std::vector<std::string>{"0.0.0.0", "10.0.0.255", "10.0.0.2", "10.0.0."}));
    ASSERT_EQ(
        m_prompter.texts(),
        (std::vector<std::string>{"IP Address Error", "Address Setting Error",
                                  "The same IP address already exists.", "Address Setting Error"}));
}

TEST_F(NetworkSettingsDialogTest, SilentDeviceGetsAMessageAndTheNextSearchWorks) {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    // Set after the search, which needs the devices' answers to fill the list.
    m_devices->setFaults({.silent = true});
    QTreeView* list = page().resultView();
    list->setCurrentIndex(list->model()->index(1, 0));
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    // No Cancel this time: the address passes the checks, and Send closes the dialog itself.
    ASSERT_TRUE(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        dialog->ipField()->setText(QStringLiteral("10.0.0.77"));
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    }));
    // The device did receive the setting and just does not reply, so what follows tests the wait
    // for an answer and not a lost request.
    ASSERT_TRUE(pollUntil([&] { return m_devices->receivedSettings().size() == 1; }, 5s));
    ASSERT_TRUE(m_prompter.shown().empty());
    ASSERT_EQ(page().cursor().shape(), Qt::BusyCursor);  // while the device is waited for
    ASSERT_TRUE(pollUntil([&] { return m_prompter.shown().size() == std::size_t{1}; }, 5s));
    ASSERT_EQ(m_prompter.shown().front(),
              (Shown{"The device did not answer the setting within 10 seconds.",
                     PromptIcon::Warning, PromptButtons::Ok}));
    // The attribute is clear once the cursor has been unset, so the page is back to its inherited
    // cursor and not given an arrow of its own.
    ASSERT_FALSE(page().testAttribute(Qt::WA_SetCursor));

    m_devices->setFaults({});
    searchToEnd();
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Still the one message from before: the new search neither repeats it nor adds another.
    ASSERT_EQ(m_prompter.shown().size(), std::size_t{1});
}

TEST_F(NetworkSettingsDialogTest, TypedAddressesGetTheirChecksMessages) {
    startApp();
    startDevices(devsim::makeDevices(2));
    searchToEnd();
    QTreeView* list = page().resultView();
    list->setCurrentIndex(list->model()->index(0, 0));  // 10.0.0.1, mask 255.255.255.0
    struct Case {
        const char* ip;    // typed over the field's whole content
        const char* mask;  // typed the same way when not empty
        // The messages expected for this attempt, in order; an entry that is refused while typing
        // and again by Send has two.
        std::vector<const char*> messages;
    };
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
        // The focus is looked up again for every key because it moves from box to box as an
        // address is typed; a widget remembered from the start would get all the digits.
        for (const char* key = text; *key != '\0'; ++key) {
            QTest::keyClick(QApplication::focusWidget(), *key);
        }
    };
    QStringList typed;
    for (const Case& c : cases) {
        const auto changeSettings = [&] {
            QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
        };
        ASSERT_TRUE(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            // The dialog opens with the address's first box selected: typing replaces it.
            ASSERT_EQ(QApplication::focusWidget(), dialog->ipField()->part(0));
            type(c.ip);
            // An empty mask leaves the field at the device's own 255.255.255.0. Focus is given
            // with the Tab reason so that the field behaves as if tabbed into and the typing
            // replaces its content.
            if (*c.mask != '\0') {
                dialog->maskField()->setFocus(Qt::TabFocusReason);
                type(c.mask);
            }
            typed.append(QString::fromStdString(dialog->ipField()->text() + " " +
                                                dialog->maskField()->text()));
            QTest::keyClicks(dialog->loginIdField(), QStringLiteral("vyx-user"));
            QTest::keyClicks(dialog->passwordField(), QStringLiteral("qmr-tulvex"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "Send" is the default
            // A refused entry leaves the dialog open, and it must be closed before the next case
            // can open it again; an accepted one has closed it already.
            if (dialog->isVisible()) {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            }
        }));
    }
    QStringList expected;
    for (const Case& c : cases) {
        for (const char* message : c.messages) {
            expected.append(QString::fromLatin1(message));
        }
    }
    // "Settings Completed" waits for the device's answer, so the number of messages is polled
    // first, 7 for the six cases, and the texts are compared afterwards.
    ASSERT_TRUE(
        pollUntil([&] { return m_prompter.texts().size() == std::size_t(expected.size()); }, 5s));
    QStringList messages;
    for (const std::string& text : m_prompter.texts()) {
        messages.append(QString::fromStdString(text));
    }
    ASSERT_EQ(typed, (QStringList{"255.255.255.255 255.255.255.0", "0.0.0.0 255.255.255.0",
                                  "10.0.0.255 255.255.255.0", "10.0.0.0 255.255.255.0",
                                  "10.0.0.2 255.255.255.0", "192.168.100.200 255.255.0.0"}));
    ASSERT_EQ(messages, expected);
    // Checked in the simulator itself, which shows that the values arrived and not just that the
    // window reported success.
    ASSERT_EQ(m_devices->devices()[0].ip, (std::array<std::uint8_t, 4>{192, 168, 100, 200}));
    ASSERT_EQ(m_devices->devices()[0].mask, (std::array<std::uint8_t, 4>{255, 255, 0, 0}));
}

TEST_F(NetworkSettingsDialogTest, IsSizedToItsContent) {
    startApp();
    startDevices(devsim::makeDevices(1));
    searchToEnd();
    page().resultView()->setCurrentIndex(page().resultView()->model()->index(0, 0));
    const auto changeSettings = [&] {
        QTest::mouseClick(page().changeSettingsButton(), Qt::LeftButton);
    };
    ASSERT_TRUE(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        // Sizes and positions are read once the window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Narrower than the main window it comes from; the address fields as wide as four
        // boxes of three digits, the MAC address as wide as its text needs.
        ASSERT_LT(dialog->width(), m_app->mainFrame()->width());
        for (rx5::Ipv4Field* field : {dialog->ipField(), dialog->maskField()}) {
            ASSERT_EQ(field->width(), field->sizeHint().width());
        }
        QLineEdit* mac = dialog->macField();
        // The text is strictly narrower than the space inside the field, so the whole MAC address
        // shows without scrolling. The check after it keeps the field from being stretched far
        // beyond that.
        ASSERT_TRUE(mac->fontMetrics().horizontalAdvance(mac->text()) <
                    mac->contentsRect().width());
        ASSERT_TRUE(mac->width() <= 2 * dialog->ipField()->width());
        // Equal limits mean that the user cannot resize the dialog.
        ASSERT_EQ(dialog->minimumSize(), dialog->maximumSize());
        // Centred over the main window, with its whole frame on the screen.
        const QRect frame(dialog->pos(),
                          dialog->size().grownBy(rx5::expectedFrameMargins(*dialog)));
        // pos() is the corner of the window frame while size() leaves the frame out, hence the
        // margins added to the rectangle.
        ASSERT_TRUE(dialog->screen()->availableGeometry().contains(frame));
        // Centres are whole pixels, so rounding can shift either axis by one; the sum of both may
        // therefore reach 2.
        ASSERT_TRUE(
            (frame.center() - m_app->mainFrame()->frameGeometry().center()).manhattanLength() <= 2);
        // Escape dismisses the dialog, which lets the opening click return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    }));
}

TEST_F(NetworkSettingsDialogTest, TakesKeysAsOnTheDesktop) {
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
    ASSERT_TRUE(answerModal<CInitSet>(changeSettings, [&](CInitSet* dialog) {
        // Without an active window there is no focus widget for the loop to look up.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Tab goes as the dialog reads, an address being one stop.
        const std::vector<std::pair<QWidget*, QString>> names = {
            {dialog->ipField()->part(0), "IP Address"},
            {dialog->macField(), "MAC Address"},
            {dialog->maskField()->part(0), "Subnet mask"},
            {dialog->loginIdField(), "Login ID"},
            {dialog->passwordField(), "Password"},
            {dialog->sendButton(), "Send"},
            {dialog->cancelButton(), "Cancel"}};
        // Seven stops and eight steps: the extra one shows that Tab goes from Cancel back to the
        // first box.
        for (int i = 0; i < 8; ++i) {
            const auto named = std::find_if(names.begin(), names.end(), [](const auto& n) {
                return n.first == QApplication::focusWidget();
            });
            // A stop missing from the table is recorded as "?", for instance if Tab went to the
            // second box of an address.
            order.append(named != names.end() ? named->second : QStringLiteral("?"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            // A label with a buddy passes its Alt key on to that field; labels without one are
            // plain text and left out.
            if (label->buddy() != nullptr) {
                labels.append(label->text());
            }
        }
        // The L comes from "&Login ID": the shortcut belongs to the label, and the focus goes to
        // the field beside it.
        QTest::keyClick(dialog, Qt::Key_L, Qt::AltModifier);
        ASSERT_TRUE(dialog->loginIdField()->hasFocus());
        QTest::keyClick(dialog, Qt::Key_F1);
        // The help opens as a window of its own, so it is looked for by type among the visible
        // top-level windows while the dialog is still open.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            helpShown =
                helpShown || (window->isVisible() && qobject_cast<rx5::shell::HelpWindow*>(window));
        }
        QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);  // "Cancel"
    }));
    ASSERT_EQ(order, (QStringList{"IP Address", "MAC Address", "Subnet mask", "Login ID",
                                  "Password", "Send", "Cancel", "IP Address"}));
    ASSERT_EQ(labels, (QStringList{"IP &Address", "&MAC Address", "Su&bnet mask", "&Login ID",
                                   "&Password"}));
    ASSERT_TRUE(helpShown);
    // The help window stays open after the dialog has gone, so it is closed here and does not
    // linger into later tests.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<rx5::shell::HelpWindow*>(window)) {
            window->close();
        }
    }
}

}  // namespace
}  // namespace rx5::test
