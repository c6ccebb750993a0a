#include "common/ui/ipv4_field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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
    Ipv4FieldTest() : m_field(new Ipv4Field(&m_window)) {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_field);
    }

    // Shows the field in an active window with the keyboard focus in its first box.
    void open() {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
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
        return -1;
    }

    QWidget m_window;
    Ipv4Field* m_field;
};

TEST_F(Ipv4FieldTest, TypedAddressesLandInTheirBoxes) {
    struct Case {
        const char* name;
        const char* before;  // what the field holds when the first box gets the focus by Tab
        const char* keys;
        const char* after;
        int focusedBox;
    };
    const Case cases[] = {
        {"three digits then a dot move once", "", "192.168.100.200", "192|168|100|200", 3},
        {"over a filled field", "10.0.0.255", "255.255.255.255", "255|255|255|255", 3},
        {"one or two digits then a dot", "", "10.0.0.5", "10|0|0|5", 3},
        {"three digits without dots", "", "192168100200", "192|168|100|200", 3},
        {"a dot in an empty box stays", "", ".5", "5|||", 0},
        {"a second dot stays in the empty box", "", "1..2", "1|2||", 1},
        {"a number above 255 becomes 255", "", "300", "255|||", 1},
        {"the clamped box moves on", "", "2567", "255|7||", 1},
        {"letters are refused", "", "1a2.3", "12|3||", 1},
        {"a dot in the last box does nothing", "", "1.2.3.4.5", "1|2|3|45", 3},
        {"backspace in an empty box goes back", "", "12.\b\b", "1|||", 0},
        {"left at the start goes back", "", "1.2<<9", "19|2||", 0},
        {"right at the end goes on", "1.2.3.4", "5>>6", "5|26|3|4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        {"a click places the cursor", Qt::MouseFocusReason, "107|0|0|1"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_field->setText(QStringLiteral("10.0.0.1"));
        QApplication::focusWidget()->clearFocus();
        m_field->part(0)->setCursorPosition(2);
        m_field->part(0)->setFocus(c.reason);
        type(QStringLiteral("7"));
        EXPECT_EQ(boxes(*m_field), c.after);
    }
}

TEST_F(Ipv4FieldTest, NumbersReadBlankBoxesAsZero) {
    open();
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
    QSignalSpy edited(m_field, &Ipv4Field::edited);
    m_field->part(2)->setFocus();

    QGuiApplication::clipboard()->setText(QStringLiteral("192.168.1.20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes(*m_field), "192|168|1|20");
    EXPECT_EQ(edited.count(), 1);

    // A plain number goes into the box that has the focus, by the box's own rules.
    m_field->part(1)->setFocus();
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
    QTimer::singleShot(0, m_field, [&pasted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString pasteKey = QKeySequence(QKeySequence::Paste).toString();
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->text().endsWith(pasteKey)) {
                action->trigger();
                pasted = true;
            }
        }
        if (menu) {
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

TEST_F(Ipv4FieldTest, BoxesAreSizedForThreeDigits) {
    open();
    for (int i = 0; i < 4; ++i) {
        QLineEdit* part = m_field->part(i);
        const QFontMetrics metrics = part->fontMetrics();
        const int frame =
            part->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        EXPECT_GE(part->width(), frame + metrics.horizontalAdvance(QStringLiteral("255")));
        EXPECT_LT(part->width(), frame + metrics.horizontalAdvance(QStringLiteral("0000")));
    }
    // The field keeps that size in a wider layout.
    m_window.resize(m_window.width() + 400, m_window.height());
    QApplication::processEvents();
    EXPECT_EQ(m_field->width(), m_field->sizeHint().width());
}

}  // namespace
}  // namespace rx5
