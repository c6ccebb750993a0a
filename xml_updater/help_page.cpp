/*
 * Finds the updater's help page and displays it in a browser widget that acts as its own window.
 * The dialog opens that window only for a path that is not empty, so a missing page just leaves F1
 * without effect.
 */
#include "xml_updater/help_page.h"

#include <QKeyEvent>
#include <QUrl>

#include "common/program_files.h"
#include "common/ui/dialog_scale.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"

namespace rx5::xmlupdate {

QString findHelpPage(const QString& programFolder) {
    for (const QString& folder : helpFolderNames()) {
        const auto page =
            findProgramFile(programFolder.toStdString(),
                            std::filesystem::path(folder.toStdString()) / "xml_update.html");
        if (page) {
            return QString::fromStdString(page->string());
        }
    }
    return {};
}

HelpPage::HelpPage(const QString& page, QWidget* parent) : QTextBrowser(parent) {
    // Without this flag a widget that has a parent is drawn inside it; the parent still owns the
    // window.
    setWindowFlag(Qt::Window);
    setWindowTitle(QCoreApplication::translate("rx5", "How to Use RX-5 XML File Update"));
    setSource(QUrl::fromLocalFile(page));
    // Sized by the font, but never beyond the screen (a CJK font is taller).
    resize(
        QSize(scaledPixels(520, font()), scaledPixels(480, font())).boundedTo(roomOnScreen(*this)));
}

void HelpPage::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

}  // namespace rx5::xmlupdate
