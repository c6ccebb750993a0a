#pragma once

#include <QDialog>
#include <QWidget>

namespace rx5::start {

// The hidden main window "ORVANE_START" behind the dialog: it owns the dialog and is never
// shown. Closing it ends the program.
class StartWindow final : public QWidget {
    Q_OBJECT

public:
    StartWindow();

    // Runs `dialog` modally; when it has ended, closes this window.
    void runDialog(QDialog& dialog);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace rx5::start
