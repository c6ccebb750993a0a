/*
 * Builds the start menu from the bottom up: files and web address, message boxes, launcher, hidden
 * window, dialog. The objects live on the stack and refer to earlier ones, so their order matters.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include "common/ui/qt_prompter.h"
#include "common/ui/translations.h"
#include "start_menu/launcher.h"
#include "start_menu/launcher_files.h"
#include "start_menu/launcher_settings.h"
#include "start_menu/start_dialog.h"
#include "start_menu/start_window.h"

int main(int argc, char** argv) {
    using namespace rx5::start;

    QApplication application(argc, argv);
    rx5::installTranslations(application, QApplication::applicationDirPath());
    // The menu entry of the installed program: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("rx5start"));
    const LauncherFiles files = findLauncherFiles(QCoreApplication::applicationDirPath());
    const QString webAddress =
        files.settingsFile.isEmpty() ? QString() : readWebAddress(files.settingsFile);

    rx5::QtPrompter prompter(rx5::shownText(kMessageCaption.data()));
    Launcher launcher([](const QUrl& target) { return QDesktopServices::openUrl(target); },
                      prompter, webAddress);
    StartWindow window;
    // Declared after its owner so that it is destroyed first; otherwise the window would try to
    // delete a dialog that lives on the stack.
    StartDialog dialog(launcher, files.artworkFolder, &window);
    prompter.setParent(&dialog);

    QObject::connect(&window, &StartWindow::closed, &application, &QCoreApplication::quit);
    // Queued until the event loop runs: a quit() sent before exec() has no effect, and the program
    // would then stay running with no window.
    QTimer::singleShot(0, &window, [&] { window.runDialog(dialog); });
    return QApplication::exec();
}
