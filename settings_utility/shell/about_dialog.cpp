/*
 * Lays out the version box as one row of icon, text and OK button, where OK closes the dialog
 * through accept().
 */
#include "settings_utility/shell/about_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/translations.h"
#include "settings_utility/shell/program_icon.h"

namespace rx5::shell {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("rx5", "RX-5 Settings Utility Version Info"));
    // Drops the question mark button that Windows can put in a dialog's title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(32, 32));
    auto* text = new QLabel(
        QCoreApplication::translate("rx5", "RX-5 Settings Utility Version 1.00(E)"), this);
    auto* ok = withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(text, 1);
    row->addSpacing(12);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // The layout holds the dialog at its size hint: the user cannot resize it, and a longer
    // translation makes it wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace rx5::shell
