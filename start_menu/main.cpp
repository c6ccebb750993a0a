#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include "common/program_files.h"
#include "common/ui/qt_prompter.h"
#include "start_menu/artwork.h"
#include "start_menu/launcher.h"
#include "start_menu/launcher_settings.h"
#include "start_menu/start_dialog.h"
#include "start_menu/start_window.h"

int main(int argc, char** argv) {
    using namespace rx5::start;

    QApplication application(argc, argv);
    // The settings file, the picture and the icons lie beside the program on a disc (which
    // carries its own settings) and in the build tree; an installed program finds them in the
    // toolkit's data folder. Each file is taken from the first place that holds it.
    const std::filesystem::path programFolder =
        QCoreApplication::applicationDirPath().toStdString();
    const auto settingsFile = rx5::findProgramFile(programFolder, kSettingsFileName);
    const QString webAddress =
        settingsFile ? readWebAddress(QString::fromStdString(settingsFile->string())) : QString();
    const auto picture = rx5::findProgramFile(programFolder, kPictureFile);
    const QDir artworkFolder(
        QString::fromStdString((picture ? picture->parent_path() : programFolder).string()));

    rx5::QtPrompter prompter(
        QString::fromUtf8(kMessageCaption.data(), static_cast<qsizetype>(kMessageCaption.size())));
    Launcher launcher([](const QUrl& target) { return QDesktopServices::openUrl(target); },
                      prompter, webAddress);
    StartWindow window;
    StartDialog dialog(launcher, artworkFolder, &window);
    prompter.setParent(&dialog);

    QObject::connect(&window, &StartWindow::closed, &application, &QCoreApplication::quit);
    QTimer::singleShot(0, &window, [&] { window.runDialog(dialog); });
    return QApplication::exec();
}
