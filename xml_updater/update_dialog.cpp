#include "xml_updater/update_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

#include <cmath>
#include <thread>
#include <tuple>

#include "common/program_files.h"
#include "common/ui/dialog_scale.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"
#include "xml_updater/window_bridge.h"

namespace rx5::xmlupdate {

namespace {

constexpr const char* kLogoFile = "rx5xmlupdate_logo.png";
constexpr const char* kIconFile = "rx5xmlupdate_icon.png";
// How often the upload's progress is read.
constexpr int kProgressPollMs = 100;
// Title bars draw their caption larger than the dialog font, and bold.
constexpr double kCaptionFontScale = 1.75;
// The entries are as wide as this many average Latin characters at least.
constexpr int kEntryCharacters = 32;

std::string utf8(const QLineEdit& entry) {
    return entry.text().toStdString();
}

}  // namespace

// One update: the way its worker reaches the window, and the procedure. The worker holds it
// too, so it lives until both the window and the worker are done with it.
struct CRX5XmlUpdateDlg::Run {
    Run(CRX5XmlUpdateDlg& dialog, UpdateWindow& window, Prompter& prompter, UpdateInputs inputs,
        UpdateCalls calls, UpdateTimings timings)
        : bridge(dialog, window, prompter),
          procedure(std::move(inputs), bridge, bridge, std::move(calls), timings) {}

    WindowBridge bridge;
    UpdateProcedure procedure;
};

QString findArtworkFolder(const QString& programFolder) {
    return QString::fromStdString(
        findProgramFileFolder(programFolder.toStdString(), kLogoFile).string());
}

void fitMessageBoxCaptions() {
    QFont caption = QApplication::font();
    caption.setBold(true);
    caption.setPointSizeF(caption.pointSizeF() * kCaptionFontScale);
    // The class whose font QMessageBox measures its caption in; the updater has no subwindows.
    QApplication::setFont(caption, "QMdiSubWindowTitleBar");
}

QString chooseXmlFile(QWidget* parent, const QString& startFolder) {
    QFileDialog chooser(parent, QCoreApplication::translate("rx5", "Open"), startFolder,
                        QCoreApplication::translate("rx5", "XML File(*.xml)"));
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setDefaultSuffix(QStringLiteral("XML"));
    chooser.selectFile(QStringLiteral("*.xml"));
    placeOverParent(chooser);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return {};
    }
    return chooser.selectedFiles().constFirst();
}

CRX5XmlUpdateDlg::CRX5XmlUpdateDlg(Prompter& prompter, Options options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_prompter(prompter),
      m_options(std::move(options)),
      m_address(QStringLiteral("192.168.1.200")),
      m_caption(QStringLiteral("Orvane Corporation")),
      m_helpKey(QKeySequence(Qt::Key_F1), this),
      m_layout(this) {
    setWindowTitle(QCoreApplication::translate("rx5", "RX-5 XML File Update"));
    const QDir artwork(m_options.artworkFolder);
    setWindowIcon(QIcon(artwork.filePath(QString::fromLatin1(kIconFile))));

    // The entries and buttons keep their English names for assistive tools and scripts.
    for (const auto& [label, entry, text] :
         {std::tuple<QLabel*, QWidget*, const char*>{&m_addressLabel, &m_address,
                                                     QT_TRANSLATE_NOOP("rx5", "&Address")},
          {&m_loginIdLabel, &m_loginId, QT_TRANSLATE_NOOP("rx5", "&Login ID")},
          {&m_passwordLabel, &m_password, QT_TRANSLATE_NOOP("rx5", "&Password")}}) {
        label->setText(shownText(text));
        label->setBuddy(entry);
        entry->setAccessibleName(accessibleText(text));
    }
    withText(&m_update, QT_TRANSLATE_NOOP("rx5", "&XML-UPDATE"));
    withText(&m_close, QT_TRANSLATE_NOOP("rx5", "&Close"));
    m_password.setEchoMode(QLineEdit::Password);
    // Enter in an entry goes to the default button, Close; on a button it presses that button.
    m_close.setDefault(true);
    m_message.setReadOnly(true);
    m_message.setFrame(false);
    m_message.setFocusPolicy(Qt::NoFocus);
    m_status.setReadOnly(true);
    m_status.setFocusPolicy(Qt::NoFocus);
    m_progress.setFormat(QCoreApplication::translate("rx5", "%v / %m blocks"));
    QSizePolicy keepPlace = m_progress.sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progress.setSizePolicy(keepPlace);
    m_progress.hide();
    m_logo.setPixmap(QPixmap(artwork.filePath(QString::fromLatin1(kLogoFile))));

    m_entries.addWidget(&m_addressLabel, 0, 0);
    m_entries.addWidget(&m_address, 0, 1);
    m_entries.addWidget(&m_loginIdLabel, 1, 0);
    m_entries.addWidget(&m_loginId, 1, 1);
    m_entries.addWidget(&m_passwordLabel, 2, 0);
    m_entries.addWidget(&m_password, 2, 1);
    m_entries.addWidget(&m_update, 0, 2, 3, 1);
    m_entries.setColumnMinimumWidth(
        1, static_cast<int>(std::lround(averageLatinCharWidth(font()) * kEntryCharacters)));
    m_bottom.addWidget(&m_logo);
    m_bottom.addWidget(&m_caption);
    m_bottom.addStretch(1);
    m_bottom.addWidget(&m_close, 0, Qt::AlignBottom);
    m_layout.addLayout(&m_entries);
    m_layout.addWidget(&m_message);
    m_layout.addWidget(&m_status);
    m_layout.addWidget(&m_progress);
    m_layout.addLayout(&m_bottom);
    m_layout.setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(&m_address, &m_loginId);
    setTabOrder(&m_loginId, &m_password);
    setTabOrder(&m_password, &m_update);
    setTabOrder(&m_update, &m_close);

    m_statusTimer.setInterval(static_cast<int>(m_options.timings.statusTick.count()));
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        if (m_run) {
            m_run->procedure.StatusTimerTick();
        }
    });
    m_progressPoll.setInterval(kProgressPollMs);
    connect(&m_progressPoll, &QTimer::timeout, this, &CRX5XmlUpdateDlg::showUploadProgress);
    connect(&m_update, &QPushButton::clicked, this, &CRX5XmlUpdateDlg::startUpdate);
    connect(&m_close, &QPushButton::clicked, this, &CRX5XmlUpdateDlg::reject);
    connect(&m_helpKey, &QShortcut::activated, this, &CRX5XmlUpdateDlg::showHelp);
}

CRX5XmlUpdateDlg::~CRX5XmlUpdateDlg() {
    // A worker still running (the program never closes while it does) goes on without us.
    if (m_run) {
        m_run->bridge.detach();
    }
}

void CRX5XmlUpdateDlg::startUpdate() {
    if (m_run) {
        return;
    }
    m_message.clear();
    m_status.clear();
    const QString chosen = m_options.chooseFile(this, chooserFolder());
    if (chosen.isEmpty()) {
        return;
    }
    m_lastChosenFolder = QFileInfo(chosen).absolutePath();
    auto inputs = prepareUpdate(QFile::encodeName(chosen).toStdString(),
                                {utf8(m_address), utf8(m_loginId), utf8(m_password)},
                                m_options.ports, m_prompter);
    if (!inputs) {
        return;
    }

    m_update.setEnabled(false);
    m_run = std::make_shared<Run>(*this, static_cast<UpdateWindow&>(*this), m_prompter,
                                  std::move(*inputs), m_options.calls, m_options.timings);
    // Not joined: the worker ends on its own. The window is reached only through the bridge,
    // which drops what comes after the window is gone.
    std::thread([run = m_run, dialog = this] {
        run->procedure.RunUpdateProcedure();
        run->bridge.post([dialog] { dialog->runEnded(); });
    }).detach();
    m_message.setText(QCoreApplication::translate("rx5", "Please wait for a while."));
}

void CRX5XmlUpdateDlg::reject() {
    if (m_run) {
        m_prompter.show(
            QT_TRANSLATE_NOOP("rx5",
                              "The update is still running. The window can be closed once it has "
                              "ended, after the device has its settings back."),
            PromptIcon::Warning);
        return;
    }
    QDialog::reject();
}

void CRX5XmlUpdateDlg::showHelp() {
    if (m_options.helpPage.isEmpty()) {
        return;
    }
    if (!m_help) {
        m_help = std::make_unique<HelpPage>(m_options.helpPage, this);
        placeOverParent(*m_help);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

QString CRX5XmlUpdateDlg::chooserFolder() const {
    if (!m_lastChosenFolder.isEmpty() && QFileInfo(m_lastChosenFolder).isDir()) {
        return m_lastChosenFolder;
    }
    return QDir::homePath();
}

void CRX5XmlUpdateDlg::setStatusLine(const std::string& text) {
    m_status.setText(shownMessage(text));
}

void CRX5XmlUpdateDlg::setMessageLine(const std::string& text) {
    m_message.setText(shownMessage(text));
}

void CRX5XmlUpdateDlg::enableUpdateButton() {
    // XML-UPDATE comes back when the worker has ended (runEnded): the update's finishing steps
    // still talk to the device after a failure is shown, and a second update must not start
    // beside them.
}

void CRX5XmlUpdateDlg::startStatusTimer() {
    m_statusTimer.start();
}

void CRX5XmlUpdateDlg::stopStatusTimer() {
    m_statusTimer.stop();
}

void CRX5XmlUpdateDlg::uploadStarted(const std::string& host) {
    m_uploadHost = host;
    // Busy until the library has counted the first block.
    m_progress.setRange(0, 0);
    m_progress.show();
    m_progressPoll.start();
}

void CRX5XmlUpdateDlg::uploadEnded() {
    m_progressPoll.stop();
    m_progress.hide();
}

void CRX5XmlUpdateDlg::showUploadProgress() {
    int total = 0;
    int done = 0;
    m_options.ftpStatus(m_uploadHost.c_str(), &total, &done);
    if (total > 0) {
        m_progress.setRange(0, total);
        m_progress.setValue(done);
    }
}

void CRX5XmlUpdateDlg::runEnded() {
    m_run.reset();
    m_statusTimer.stop();
    m_update.setEnabled(true);
    emit updateEnded();
}

}  // namespace rx5::xmlupdate
