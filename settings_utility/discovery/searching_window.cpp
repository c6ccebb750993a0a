/*
 * Builds a frameless notice that leaves its owner usable, sizes it to its two lines of text and
 * has Qt delete it once closed.
 */
#include "settings_utility/discovery/searching_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "common/ui/translations.h"

namespace rx5::discovery {

SearchingWindow::SearchingWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(false);
    // Closed at the end of the search; the next search makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The style sheet below selects by this name, so the border goes round the window and not
    // round each label.
    setObjectName(QStringLiteral("SearchingWindow"));
    setStyleSheet(QStringLiteral("#SearchingWindow { border: 1px solid palette(dark); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 16, 32, 16);
    for (const char* line :
         {QT_TRANSLATE_NOOP("rx5", "Searching ..."), QT_TRANSLATE_NOOP("rx5", "Please wait")}) {
        auto* label = new QLabel(shownText(line), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    adjustSize();
}

}  // namespace rx5::discovery
