/*
 * Drives a four-box address field with real key, mouse, clipboard and focus events and compares
 * the boxes, the focus and the shown messages with what is expected. The fixture puts the field
 * between two line edits in one window, so that Tab has somewhere to come from and to go to. Tests
 * that type call open() first, because keys are sent to whichever widget has the application's
 * focus. The scripted prompter records messages instead of showing them. The last two tests look
 * at the painted dots and at the widths of the boxes.
 */
#include "common/ui/ipv4_field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/support/scripted_prompter.h"

namespace rx5 {
namespace {

// The four boxes as "a|b|c|d".
std::string boxes(const Ipv4Field& field) {
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        texts.append(field.part(i)->text());
    }
    return texts.join(QLatin1Char('|')).toStdString();
}

class Ipv4FieldTest : public testing::Test {
protected:
    // The initialiser list builds only the field; the two line edits come from the default
    // initialisers below. By the time this body runs all three exist, and the layout shows them
    // from top to bottom in tab order.
    Ipv4FieldTest() : m_field(new Ipv4Field(m_prompter, &m_window)) {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_before);
        layout->addWidget(m_field);
        layout->addWidget(m_after);
    }

    // Shows the field in an active window with the keyboard focus in its first box.
    void open() {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        // Drops the focus first, so that the setFocus below is a real change with the Tab reason.
        // When a test calls this in a loop, the first box may still have the focus from the case
        // before, and setting it again would do nothing.
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        m_field->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), m_field->part(0));
    }

    // Types as a keyboard does: each key goes to the widget that has the focus at that moment.
    // '\b' is Backspace, '<' and '>' are the Left and Right arrows.
    static void type(const QString& keys) {
        for (const QChar key : keys) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (key == QLatin1Char('<')) {
                QTest::keyClick(focus, Qt::Key_Left);
            } else if (key == QLatin1Char('>')) {
                QTest::keyClick(focus, Qt::Key_Right);
            } else {
                // Digits, dots and letters take this way, and so does '\b', which QTest turns into
                // the Backspace key.
                QTest::keyClick(focus, key.toLatin1());
            }
        }
    }

    int focusedBox() const {
        for (int i = 0; i < 4; ++i) {
            if (QApplication::focusWidget() == m_field->part(i)) {
                return i;
            }
        }
        // The focus is outside the four boxes, for example in m_before, or nowhere.
        return -1;
    }

    // The order of declaration counts. Qt's default tab order follows construction, so the line
    // edit before, the field and the one after are built in the order Tab visits them. Destruction
    // runs backwards: the window goes first and deletes its three children, and the prompter
    // handed to the field outlives them.
    test::ScriptedPrompter m_prompter;
    QWidget m_window;
    QLineEdit* m_before = new QLineEdit(&m_window);
    Ipv4Field* m_field;
    QLineEdit* m_after = new QLineEdit(&m_window);
};

TEST_F(Ipv4FieldTest, TypedAddressesLandInTheirBoxes) {
    struct Case {
        const char* name;
        const char* before;  // what the field holds when the first box gets the focus by Tab
        const char* keys;
        const char* after;
        int focusedBox;
    };
    // In "1.2<<9" the first Left passes the 2, the second enters box 0 behind its 1, and the 9
    // makes 19. In "5>>6" the 5 replaces the selected 1, the first Right enters box 1 before its
    // 2, the second passes it, and the 6 makes 26. In "12.\b\b" the first Backspace only goes back
    // to box 0 and the second deletes the 2. In "1.2.3.4.5" the last dot is ignored, so the 5
    // joins the 4.
    const Case cases[] = {
        {"three digits then a dot move once", "", "192.168.100.200", "192|168|100|200", 3},
        {"over a filled field", "10.0.0.255", "255.255.255.255", "255|255|255|255", 3},
        {"one or two digits then a dot", "", "10.0.0.5", "10|0|0|5", 3},
        {"three digits without dots", "", "192168100200", "192|168|100|200", 3},
        {"a dot in an empty box stays", "", ".5", "5|||", 0},
        {"a second dot stays in the empty box", "", "1..2", "1|2||", 1},
        {"a number above 255 leaves 255 selected", "", "300", "255|||", 0},
        {"the selected 255 is typed over", "", "2567", "7|||", 0},
        {"a dot after the 255 moves on", "", "10.0.300.7", "10|0|255|7", 3},
        {"letters are refused", "", "1a2.3", "12|3||", 1},
        {"a dot in the last box does nothing", "", "1.2.3.4.5", "1|2|3|45", 3},
        {"backspace in an empty box goes back", "", "12.\b\b", "1|||", 0},
        {"left at the start goes back", "", "1.2<<9", "19|2||", 0},
        {"right at the end goes on", "1.2.3.4", "5>>6", "5|26|3|4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is set before open() brings the focus, because the Tab focus selects what the
        // first box holds at that moment. It also replaces what the case before left in the shared
        // field.
        m_field->setText(QString::fromLatin1(c.before));
        open();
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(boxes(*m_field), c.after);
        EXPECT_EQ(focusedBox(), c.focusedBox);
    }
}

TEST_F(Ipv4FieldTest, FocusFromTheKeyboardOrTheWindowSelectsTheBox) {
    struct Case {
        const char* name;
        Qt::FocusReason reason;
        const char* after;  // "7" typed into the first box of 10.0.0.1
    };
    const Case cases[] = {
        {"Tab", Qt::TabFocusReason, "7|0|0|1"},
        {"the window (dialog opened)", Qt::ActiveWindowFocusReason, "7|0|0|1"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_field->setText(QStringLiteral("10.0.0.1"));
        // The box must lose the focus, or the setFocus below would change nothing and its reason
        // would never arrive.
        QApplication::focusWidget()->clearFocus();
        // Puts the cursor behind the 10 with nothing selected. If the focus did not select the
        // box, the 7 would be added to make 107 instead of replacing the number.
        m_field->part(0)->setCursorPosition(2);
        m_field->part(0)->setFocus(c.reason);
        type(QStringLiteral("7"));
        EXPECT_EQ(boxes(*m_field), c.after);
    }
}

TEST_F(Ipv4FieldTest, ANumberAbove255IsNamedAtOnce) {
    open();
    // 30 is still in range, so nothing may be shown yet; the 0 typed next makes it 300.
    type(QStringLiteral("10.0.30"));
    EXPECT_TRUE(m_prompter.shown().empty());
    type(QStringLiteral("0"));
    EXPECT_EQ(m_prompter.shown(),
              (std::vector<test::ScriptedPrompter::Shown>{
                  {"300 is not a valid entry. Please specify a value between 0 and 255.",
                   PromptIcon::Warning, PromptButtons::Ok}}));
    // The number is cut to 255 and the focus stays in box 2, although three digits in range would
    // have moved it on. The selection lets the next digit replace the 255.
    EXPECT_EQ(boxes(*m_field), "10|0|255|");
    EXPECT_EQ(focusedBox(), 2);
    EXPECT_EQ(m_field->part(2)->selectedText(), QStringLiteral("255"));

    // A pasted address says so too, and selects the box of the first such number.
    m_prompter.clear();
    // 256 and 999 are both too large and both become 255, but only the first is named, in a single
    // message, and its box gets the focus. The paste starts in box 2 and still fills the address
    // from box 0.
    QGuiApplication::clipboard()->setText(QStringLiteral("10.256.999.7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_prompter.texts(),
              std::vector<std::string>{
                  "256 is not a valid entry. Please specify a value between 0 and 255."});
    EXPECT_EQ(boxes(*m_field), "10|255|255|7");
    EXPECT_EQ(focusedBox(), 1);
    EXPECT_EQ(m_field->part(1)->selectedText(), QStringLiteral("255"));
    EXPECT_EQ(partOutOfRangeText(300),
              "300 is not a valid entry. Please specify a value between 0 and 255.");
}

TEST_F(Ipv4FieldTest, AClickSelectsTheBoxSoTypingReplacesIt) {
    struct Case {
        const char* before;
        int clicked;
        const char* keys;
        const char* after;
    };
    const Case cases[] = {
        {"0.0.0.0", 0, "127.0.0.11", "127|0|0|11"},
        {"127.0.0.1", 0, "10.0.0.5", "10|0|0|5"},
        {"192.168.1.20", 2, "7.9", "192|168|7|9"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        m_field->setText(QString::fromLatin1(c.before));
        // Takes the focus out of the field, so that the click is what brings it into the box.
        m_before->setFocus(Qt::OtherFocusReason);
        QLineEdit* box = m_field->part(c.clicked);
        // Clicks 3 pixels from the right edge, half way down. On a plain line edit this would only
        // place the cursor, and typing 127 would add to the old number.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
        EXPECT_EQ(box->selectedText(), box->text());
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(boxes(*m_field), c.after);
    }
    // A click into the box that has the focus (the dialog opened with it) selects it too.
    m_field->setText(QStringLiteral("10.0.0.1"));
    QLineEdit* box = m_field->part(0);
    box->setFocus(Qt::OtherFocusReason);
    // Setting the cursor drops any selection, so the selected 10 checked below can only come from
    // the click.
    box->setCursorPosition(2);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    EXPECT_EQ(box->selectedText(), QStringLiteral("10"));
    type(QStringLiteral("10.0.0.2"));
    EXPECT_EQ(boxes(*m_field), "10|0|0|2");
}

TEST_F(Ipv4FieldTest, TheFieldIsOneTabStop) {
    open();
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), 0);
    // One Tab in box 0 skips the other three boxes and leaves the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_after);

    // From any box, Tab leaves the field forwards and Shift+Tab backwards.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A click is used to reach boxes 1 to 3, since Tab does not stop there.
        QTest::mouseClick(m_field->part(i), Qt::LeftButton);
        ASSERT_EQ(focusedBox(), i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), m_after);
        QTest::mouseClick(m_field->part(i), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), m_before);
    }
    // Coming in backwards also lands in the first box, not in the last one.
    m_after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedBox(), 0);
}

TEST_F(Ipv4FieldTest, NumbersReadBlankBoxesAsZero) {
    open();
    // The second dot finds box 1 empty and stays there, so the 5 lands in box 1: two boxes are
    // filled and the other two read as 0.
    type(QStringLiteral("10..5"));
    EXPECT_EQ(m_field->filledCount(), 2);
    EXPECT_FALSE(m_field->allBlank());
    EXPECT_EQ(m_field->text(), "10.5.0.0");
    m_field->setText(QString());
    EXPECT_TRUE(m_field->allBlank());
    EXPECT_EQ(m_field->text(), "0.0.0.0");
}

TEST_F(Ipv4FieldTest, SetTextFillsTheBoxes) {
    struct Case {
        const char* dotted;
        const char* after;
    };
    // Spaces around the address are dropped, and so is a fifth part. In "300.1.x.4" the 300
    // becomes 255 and the x leaves its box blank without moving the 4 forward. 1234 is limited to
    // 255, not cut to its first three digits.
    const Case cases[] = {
        {"192.168.1.20", "192|168|1|20"}, {"10.0.0.", "10|0|0|"},    {"1.2", "1|2||"},
        {" 1.2.3.4\n", "1|2|3|4"},        {"300.1.x.4", "255|1||4"}, {"1.2.3.4.5", "1|2|3|4"},
        {"1234.0.0.1", "255|0|0|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dotted);
        m_field->setText(QString::fromLatin1(c.dotted));
        EXPECT_EQ(boxes(*m_field), c.after);
    }
}

TEST_F(Ipv4FieldTest, PastingADottedAddressFillsEveryBox) {
    m_field->setText(QStringLiteral("10.0.0.1"));
    open();
    // The spy starts after the first setText, so its count covers only the pastes below.
    QSignalSpy edited(m_field, &Ipv4Field::edited);
    m_field->part(2)->setFocus();

    QGuiApplication::clipboard()->setText(QStringLiteral("192.168.1.20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes(*m_field), "192|168|1|20");
    // The whole address is one edit, not one for each box it changes.
    EXPECT_EQ(edited.count(), 1);

    // A plain number goes into the box that has the focus, by the box's own rules.
    m_field->part(1)->setFocus();
    // With the old 168 selected, the pasted 77 replaces it instead of joining it.
    m_field->part(1)->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes(*m_field), "192|77|1|20");
    EXPECT_EQ(edited.count(), 2);

    // Other text with a dot is refused by the box and leaves the address as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("v1.2 notes"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes(*m_field), "192|77|1|20");
    EXPECT_EQ(edited.count(), 2);

    // "Paste" of the box's context menu does the same as the key.
    QGuiApplication::clipboard()->setText(QStringLiteral("172.16.0.9"));
    bool pasted = false;
    // Queued before the event is sent, because the menu holds sendEvent in its own event loop
    // while it is open and this has to run in there. Nothing else handles events before `pasted`
    // is checked.
    QTimer::singleShot(0, m_field, [&pasted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString pasteKey = QKeySequence(QKeySequence::Paste).toString();
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            // Finds the action by the shortcut at the end of its text, so the wording before it
            // does not matter.
            if (action->text().endsWith(pasteKey)) {
                action->trigger();
                pasted = true;
            }
        }
        if (menu) {
            // Triggering an action from code does not close the menu, and sendEvent returns only
            // once the menu is gone.
            menu->close();
        }
    });
    QLineEdit* box = m_field->part(3);
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(2, 2),
                                  box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &menuRequest);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(boxes(*m_field), "172|16|0|9");
}

TEST_F(Ipv4FieldTest, ADisabledFieldKeepsItsDots) {
    open();
    m_field->setEnabled(false);
    const QList<QLabel*> dots = m_field->findChildren<QLabel*>();
    // Four boxes have three dots between them, and these are the only labels in the field.
    ASSERT_EQ(dots.size(), 3);
    const int background = m_window.palette().color(QPalette::Window).lightness();
    for (QLabel* dot : dots) {
        // The darkest pixel of the dot stands out from the window as the enabled dot does.
        const QImage picture = dot->grab().toImage();
        // Starts at the lightest value, so an empty picture fails the check below. With a window
        // lightness of 240, for example, some pixel of the dot must be darker than 180.
        int darkest = 255;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                darkest = std::min(darkest, picture.pixelColor(x, y).lightness());
            }
        }
        EXPECT_LT(darkest, background - 60);
    }
}

TEST_F(Ipv4FieldTest, BoxesAreSizedForThreeDigits) {
    open();
    for (int i = 0; i < 4; ++i) {
        QLineEdit* part = m_field->part(i);
        const QFontMetrics metrics = part->fontMetrics();
        // QLineEdit's own size hint is 17 times the width of an x plus its frame and margins, so
        // taking the 17 away leaves the part that is not text. The box must then have room for
        // "255" but not for four zeros.
        const int frame =
            part->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        EXPECT_GE(part->width(), frame + metrics.horizontalAdvance(QStringLiteral("255")));
        EXPECT_LT(part->width(), frame + metrics.horizontalAdvance(QStringLiteral("0000")));
    }
    // The field keeps that size in a wider layout.
    m_window.resize(m_window.width() + 400, m_window.height());
    // Lets the layout handle the new window size before the width is read.
    QApplication::processEvents();
    EXPECT_EQ(m_field->width(), m_field->sizeHint().width());
}

}  // namespace
}  // namespace rx5
