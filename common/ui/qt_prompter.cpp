#include "common/ui/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace rx5 {

QtPrompter::QtPrompter(QString caption, QWidget* parent)
    : m_caption(std::move(caption)), m_parent(parent) {}

PromptAnswer QtPrompter::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    const QString qtext = QString::fromStdString(text);
    if (QThread::currentThread() == qApp->thread()) {
        return showHere(qtext, icon, buttons);
    }
    PromptAnswer answer = PromptAnswer::Cancel;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = showHere(qtext, icon, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
}

PromptAnswer QtPrompter::showHere(const QString& text, PromptIcon icon, PromptButtons buttons) {
    QMessageBox box(m_parent);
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
