#pragma once

#include <QString>
#include <QTextBrowser>

namespace rx5::shell {

// The folder of the HTML help: "help" beside the program in the build tree, "help" in the
// toolkit's data folder in an installed tree. Empty when there is none.
QString findHelpFolder(const QString& programFolder);

// "How to Use RX-5 Settings Utility": the help pages in a window of the program.
class HelpWindow final : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);

    // Shows a topic: a page of the help folder, with an optional "#" anchor.
    void showTopic(const QString& topic);

protected:
    // Esc closes the window, as it does the utility's dialogs.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_folder;
};

}  // namespace rx5::shell
