#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "common/prompter.h"
#include "xml_updater/help_page.h"
#include "xml_updater/update_inputs.h"
#include "xml_updater/update_procedure.h"

namespace rx5::xmlupdate {

// The folder of the window's logo and icon: beside the program in the build tree, the
// toolkit's data folder when installed.
QString findArtworkFolder(const QString& programFolder);

// Message boxes leave room for their caption "XML File Update" as the desktop's title bar draws
// it. Qt widens a box to its caption measured in the title bar font it keeps for subwindows,
// plus a little; desktops draw captions larger and bolder than dialog text, so that font is
// made so. Called once, after the application object exists.
void fitMessageBoxCaptions();

// The file chooser: the chosen file's full path, or an empty text when the user cancels.
using FileChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;

// "Open" with the one filter "XML File(*.xml)", "*.xml" in the name field and XML as the
// default extension, starting in `startFolder`.
QString chooseXmlFile(QWidget* parent, const QString& startFolder);

// The window "RX-5 XML File Update": address and login of the device, XML-UPDATE, the message
// and status lines the update reports on, the upload's progress, and Close. The update runs on
// a worker thread; the window stays responsive and cannot be closed until the update has ended.
// F1 shows the help page.
class CRX5XmlUpdateDlg final : public QDialog, private UpdateWindow {
    Q_OBJECT

public:
    struct Options {
        PortSettings ports;     // the hidden port fields: 80 and 21 unless the command line says
        QString artworkFolder;  // the logo and the icon
        QString helpPage;       // shown by F1; none when empty
        UpdateCalls calls = libraryCalls();
        std::function<decltype(OvFtpClient_GetStatus)> ftpStatus = OvFtpClient_GetStatus;
        UpdateTimings timings;
        FileChooser chooseFile = chooseXmlFile;
    };

    // `prompter` shows every message of the window and of the update, caption "XML File Update".
    CRX5XmlUpdateDlg(Prompter& prompter, Options options, QWidget* parent = nullptr);
    ~CRX5XmlUpdateDlg() override;

    QLineEdit& addressEntry() { return m_address; }
    QLineEdit& loginIdEntry() { return m_loginId; }
    QLineEdit& passwordEntry() { return m_password; }
    QPushButton& updateButton() { return m_update; }
    QPushButton& closeButton() { return m_close; }
    QLineEdit& messageLine() { return m_message; }
    QLineEdit& statusLine() { return m_status; }
    QProgressBar& progressBar() { return m_progress; }
    // The help window once F1 has opened it.
    HelpPage* helpWindow() { return m_help.get(); }

    // XML-UPDATE: chooses the file (starting in the folder of the one chosen last, else the
    // home folder), checks it and the entries, then starts the update.
    void startUpdate();
    bool updateRunning() const { return m_run != nullptr; }

    // Close, Escape, Enter (Close is the default button) and the close box: refused with a
    // message while an update runs.
    void reject() override;

    // F1: the help page, in a window of its own over this one.
    void showHelp();

signals:
    void updateEnded();

private:
    struct Run;

    // What the update does to the window, on the window's thread.
    void setStatusLine(const std::string& text) override;
    void setMessageLine(const std::string& text) override;
    void enableUpdateButton() override;
    void startStatusTimer() override;
    void stopStatusTimer() override;
    void uploadStarted(const std::string& host) override;
    void uploadEnded() override;

    // The upload's blocks sent of its blocks, as the FTP library counts them.
    void showUploadProgress();
    QString chooserFolder() const;
    void runEnded();

    Prompter& m_prompter;
    Options m_options;
    std::shared_ptr<Run> m_run;  // the running update, shared with its worker
    QString m_lastChosenFolder;  // where the last chosen file lies; empty before the first
    std::string m_uploadHost;    // the transfer the progress bar follows

    QLabel m_addressLabel;
    QLineEdit m_address;
    QLabel m_loginIdLabel;
    QLineEdit m_loginId;
    QLabel m_passwordLabel;
    QLineEdit m_password;
    QPushButton m_update;
    QLineEdit m_message;
    QLineEdit m_status;
    QProgressBar m_progress;
    QLabel m_logo;
    QLabel m_caption;
    QPushButton m_close;
    QTimer m_statusTimer;  // counts the seconds of a reboot wait on the status line (id 2004)
    QTimer m_progressPoll;
    QShortcut m_helpKey;
    std::unique_ptr<HelpPage> m_help;
    QVBoxLayout m_layout;
    QGridLayout m_entries;
    QHBoxLayout m_bottom;
};

}  // namespace rx5::xmlupdate
