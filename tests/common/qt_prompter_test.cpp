/*
 * Shows real message boxes through the prompter and checks their caption, icon, answer and the
 * text that Ctrl+C copies. As show() returns only when the box is closed, showAndPress starts a
 * timer first, which works on the box from inside that call and notes what it saw in a SeenBox.
 */
#include "common/ui/qt_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rx5 {
namespace {

struct SeenBox {
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString copied;  // the clipboard after Ctrl+C on the box
};

// Shows one message through the prompter and, once the box is up, presses Ctrl+C on it and
// then the button with `press` as its text.
PromptAnswer showAndPress(QtPrompter& prompter, const std::string& text, PromptIcon icon,
                          PromptButtons buttons, const QString& press, SeenBox& seen) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box is not up yet, so the next tick, 10 milliseconds later, looks again.
        if (!box || !box->isVisible()) {
            return;
        }
        poll.stop();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        seen.copied = QGuiApplication::clipboard()->text();
        for (QAbstractButton* button : box->buttons()) {
            // Button texts may carry an & that marks the shortcut letter, which the table leaves
            // out.
            if (button->text().remove(QLatin1Char('&')) == press) {
                button->click();
                return;
            }
        }
        // No button has that text. Closing the box anyway lets show() return, so the test can go
        // on instead of hanging.
        box->reject();
    });
    poll.start(10);
    return prompter.show(text, icon, buttons);
}

TEST(QtPrompterTest, BoxesCarryTheCaptionIconAndAnswerAndCopyTheirText) {
    struct Case {
        PromptIcon icon;
        PromptButtons buttons;
        const char* press;
        PromptAnswer answer;
        QMessageBox::Icon shownIcon;
        const char* buttonLine;
    };
    const Case cases[] = {
        {PromptIcon::Warning, PromptButtons::Ok, "OK", PromptAnswer::Ok, QMessageBox::Warning,
         "OK"},
        {PromptIcon::Information, PromptButtons::YesNo, "No", PromptAnswer::No,
         QMessageBox::Information, "Yes   No"},
        {PromptIcon::None, PromptButtons::OkCancel, "Cancel", PromptAnswer::Cancel,
         QMessageBox::NoIcon, "OK   Cancel"},
    };
    QtPrompter prompter(QStringLiteral("RX5Uty"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonLine);
        SeenBox seen;
        EXPECT_EQ(showAndPress(prompter, "IP Address Error", c.icon, c.buttons,
                               QString::fromLatin1(c.press), seen),
                  c.answer);
        EXPECT_EQ(seen.caption, QStringLiteral("RX5Uty"));
        EXPECT_EQ(seen.icon, c.shownIcon);
        const QString line = QStringLiteral("---------------------------\n");
        // The copy holds caption, message and buttons between dashed lines, with three spaces
        // between buttons. The button line differs in each case, so a text left on the clipboard
        // by the case before does not match.
        EXPECT_EQ(seen.copied.toStdString(),
                  (line + "RX5Uty\n" + line + "IP Address Error\n" + line +
                   QString::fromLatin1(c.buttonLine) + "\n" + line)
                      .toStdString());
    }
}

}  // namespace
}  // namespace rx5
