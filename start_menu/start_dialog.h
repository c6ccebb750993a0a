#pragma once

#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "start_menu/entry_row_delegate.h"
#include "start_menu/launcher.h"

namespace rx5::start {

// The window "Start": the picture across the top, the list of the three actions, "Execute" and
// "Close". It keeps its size and opens in the middle of the desktop with the first entry
// selected. A double-click on an entry carries it out, F1 opens the user's guide, and the
// desktop's close (Alt+F4) ends it as Esc does.
class StartDialog final : public QDialog {
    Q_OBJECT

public:
    // `artworkFolder` holds the picture and the icons; `owner` is the hidden main window.
    StartDialog(Launcher& launcher, const QDir& artworkFolder, QWidget* owner = nullptr);

    QListWidget& list() { return m_list; }
    QPushButton& executeButton() { return m_execute; }
    QPushButton& closeButton() { return m_close; }

    // "Execute": opens the target of the first selected entry; nothing without a selection.
    // The window stays open either way.
    void executeSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void centreOnDesktop();

    Launcher& m_launcher;
    // Declared before the widgets that use them and the layouts that hold them, so that they
    // are destroyed after them.
    EntryRowDelegate m_delegate;
    QLabel m_picture;
    QWidget m_body;
    QListWidget m_list;
    QPushButton m_execute;
    QPushButton m_close;
    QShortcut m_helpKey;
    QVBoxLayout m_layout;
    QGridLayout m_bodyLayout;
};

}  // namespace rx5::start
