/*
 * Finds the installed help and shows its pages in a text browser that opens at the start page and
 * can jump to a topic.
 */
#include "settings_utility/shell/help_window.h"

#include <QDir>
#include <QKeyEvent>
#include <QUrl>

#include "common/program_files.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"

namespace rx5::shell {
namespace {
constexpr const char* kStartPage = "index.html";
}

// The first folder name whose start page is found wins, so the order of helpFolderNames() decides.
QString findHelpFolder(const QString& programFolder) {
    for (const QString& folder : helpFolderNames()) {
        const auto startPage = findProgramFile(
            programFolder.toStdString(), std::filesystem::path(folder.toStdString()) / kStartPage);
        if (startPage) {
            return QString::fromStdString(startPage->parent_path().string());
        }
    }
    return {};
}

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QTextBrowser(parent), m_folder(helpFolder) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QCoreApplication::translate("rx5", "How to Use RX-5 Settings Utility"));
    setOpenExternalLinks(false);
    setSearchPaths({helpFolder});
    setSource(QUrl::fromLocalFile(QDir(helpFolder).filePath(QLatin1String(kStartPage))));
    // Each side is capped separately: with room for 600 x 800, the window becomes 600 x 560.
    resize(QSize(640, 560).boundedTo(roomOnScreen(*this)));
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void HelpWindow::showTopic(const QString& topic) {
    // For "page.html#part" the page is "page.html" and the fragment "part". They are set
    // separately because fromLocalFile would take "#" as part of the file name.
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(page));
    url.setFragment(topic.section(QLatin1Char('#'), 1));
    setSource(url);
}

}  // namespace rx5::shell
