#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include "common/ui/qt_prompter.h"
#include "start_menu/launcher.h"
#include "start_menu/launcher_settings.h"
#include "start_menu/start_dialog.h"
#include "start_menu/start_window.h"

int main(int argc, char** argv) {
    using namespace rx5::start;

    QApplication application(argc, argv);
    // The picture, the icons and the settings lie beside the program, on the disc as installed.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString webAddress = readWebAddress(programFolder.filePath(QString::fromUtf8(
        kSettingsFileName.data(), static_cast<qsizetype>(kSettingsFileName.size()))));

    rx5::QtPrompter prompter(
        QString::fromUtf8(kMessageCaption.data(), static_cast<qsizetype>(kMessageCaption.size())));
    Launcher launcher([](const QUrl& target) { return QDesktopServices::openUrl(target); },
                      prompter, webAddress);
    StartWindow window;
    StartDialog dialog(launcher, programFolder, &window);
    prompter.setParent(&dialog);

    QObject::connect(&window, &StartWindow::closed, &application, &QCoreApplication::quit);
    QTimer::singleShot(0, &window, [&] { window.runDialog(dialog); });
    return QApplication::exec();
}
