/*
 * Runs the dialog in its own event loop, then turns its end into the closed() signal.
 */
#include "start_menu/start_window.h"

#include <QCloseEvent>

#include "common/ui/translations.h"

namespace rx5::start {

StartWindow::StartWindow() {
    setObjectName(QStringLiteral("ORVANE_START"));
    setWindowTitle(QCoreApplication::translate("rx5", "Start"));
}

void StartWindow::runDialog(QDialog& dialog) {
    dialog.exec();
    // A close event is delivered even to a window that is not visible, so closed() is still
    // emitted.
    close();
}

void StartWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace rx5::start
