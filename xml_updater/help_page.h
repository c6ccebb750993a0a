#pragma once

#include <QString>
#include <QTextBrowser>

namespace rx5::xmlupdate {

// The updater's help page: beside the program in "help" in the build tree, in the toolkit's
// data folder's "help" when installed; empty when there is none.
QString findHelpPage(const QString& programFolder);

// "How to Use RX-5 XML File Update": the help page in a window of its own over the updater's
// window. Esc closes it, as it does the updater.
class HelpPage final : public QTextBrowser {
    Q_OBJECT

public:
    HelpPage(const QString& page, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rx5::xmlupdate
