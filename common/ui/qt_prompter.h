#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/prompter.h"

namespace rx5 {

// Shows messages in modal message boxes with the program's fixed caption. Safe to call from a
// worker thread: the box then runs on the user-interface thread and the caller waits for it.
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QString caption, QWidget* parent = nullptr);

    PromptAnswer show(const std::string& text, PromptIcon icon,
                      PromptButtons buttons = PromptButtons::Ok) override;

    // The window the boxes are modal to (the main window once it exists).
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    PromptAnswer showHere(const QString& text, PromptIcon icon, PromptButtons buttons);

    QString m_caption;
    QPointer<QWidget> m_parent;
};

}  // namespace rx5
