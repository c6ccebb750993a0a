/*
 * Turns a prompt into a modal message box and its result back into a PromptAnswer. The text is
 * translated first, on the calling thread; the box itself is built and run on the thread of the
 * application object, directly or through a blocking queued call. Either way the caller gets its
 * answer only after the box has closed.
 */
#include "common/ui/qt_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>

#include "common/ui/translations.h"

namespace rx5 {
namespace {

// A message box whose text Ctrl+C copies, as the desktop's own message boxes do on the
// platform the toolkit came from: caption, text and buttons between dashed lines.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Keys other than the copy shortcut keep the base class's handling, such as Escape and Enter.
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString line = QStringLiteral("---------------------------\n");
        QStringList buttonTexts;
        for (const QAbstractButton* button : buttons()) {
            // The text is a returned copy, so dropping the mnemonic marks leaves the button itself
            // unchanged.
            buttonTexts.append(button->text().remove(QLatin1Char('&')));
        }
        QGuiApplication::clipboard()->setText(
            line + windowTitle() + QLatin1Char('\n') + line + text() + QLatin1Char('\n') + line +
            buttonTexts.join(QStringLiteral("   ")) + QLatin1Char('\n') + line);
    }
};

}  // namespace

QtPrompter::QtPrompter(QString caption, QWidget* parent)
    : m_caption(std::move(caption)), m_parent(parent) {}

PromptAnswer QtPrompter::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    const QString qtext = shownMessage(text);
    // A blocking queued call to the caller's own thread would deadlock, so this thread runs the
    // box directly.
    if (QThread::currentThread() == qApp->thread()) {
        return showHere(qtext, icon, buttons);
    }
    PromptAnswer answer = PromptAnswer::Cancel;
    // The lambda may capture locals by reference because the caller stays blocked until it has
    // run. The user-interface thread must be processing events meanwhile: if it waits for this
    // worker, neither goes on.
    QMetaObject::invokeMethod(
        qApp, [&] { answer = showHere(qtext, icon, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
}

PromptAnswer QtPrompter::showHere(const QString& text, PromptIcon icon, PromptButtons buttons) {
    // The QPointer turns null when the parent window is destroyed, and the box then opens without
    // a parent.
    MessageBox box(m_parent);
    box.setWindowTitle(m_caption);
    box.setText(text);
    switch (icon) {
        case PromptIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case PromptIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case PromptIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
    }
    switch (buttons) {
        case PromptButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case PromptButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case PromptButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
    }
    // The exec call runs its own event loop, so timers and queued calls of the program go on while
    // the box is open.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return PromptAnswer::Ok;
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        default:
            return PromptAnswer::Cancel;
    }
}

}  // namespace rx5
