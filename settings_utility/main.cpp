/*
 * Sets up the Qt application, reads the command line and hands over to CRX5UtyApp. An unreadable
 * broadcast address ends the program with 2 before that object exists, and a start() that returns
 * false ends it with 0 without entering the event loop. The prompter and the settings store are
 * declared before rx5uty, so they are destroyed after it.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QHostAddress>

#include <cstdio>

#include "common/address_text.h"
#include "common/ui/qt_prompter.h"
#include "common/ui/translations.h"
#include "settings_utility/shell/application.h"
#include "settings_utility/shell/deferred_icon_style.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    rx5::installTranslations(application, QApplication::applicationDirPath());
    // The new style is built from the name of the current one, and QApplication takes ownership of
    // it.
    QApplication::setStyle(new rx5::shell::DeferredIconStyle(QApplication::style()->name()));
    QApplication::setApplicationName(QStringLiteral("RX5Uty"));
    QApplication::setOrganizationName(QStringLiteral("ORVANE CORPORATION"));
    // The menu entry of the installed program: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("rx5uty"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("RX-5 Settings Utility"));
    parser.addHelpOption();
    const QCommandLineOption broadcast(
        QStringLiteral("broadcast"),
        QStringLiteral(
            "Where the search and the basic setting are sent (default 255.255.255.255)."),
        QStringLiteral("ADDR"), QStringLiteral("255.255.255.255"));
    parser.addOption(broadcast);
    // For --help or an unknown option, process() prints its message and exits the program itself.
    parser.process(application);
    const auto address = rx5::parseIpv4(parser.value(broadcast).toStdString());
    if (!address) {
        std::fprintf(stderr, "RX5Uty: --broadcast needs a dotted IPv4 address\n");
        return 2;
    }

    rx5::QtPrompter prompter(QStringLiteral("RX5Uty"));
    QSettings store(QStringLiteral("ORVANE CORPORATION"), QStringLiteral("RX5Uty"));
    rx5::shell::CRX5UtyApp::Options options;
    options.network.broadcastAddress = QHostAddress(parser.value(broadcast));
    options.programFolder = QApplication::applicationDirPath();
    rx5::shell::CRX5UtyApp rx5uty(prompter, store, options);
    if (!rx5uty.start()) {
        return 0;
    }
    // Set only after start() has succeeded, so prompts during start() come before this parent is
    // known.
    prompter.setParent(rx5uty.mainFrame());
    return QApplication::exec();
}
