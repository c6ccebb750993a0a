// RX5XmlUpdate: puts an XML file onto an RX-5.

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include "common/ui/qt_prompter.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"
#include "xml_updater/update_dialog.h"

namespace {

// A port given on the command line: 1 to 65535.
std::optional<std::uint16_t> portOption(const QCommandLineParser& parser,
                                        const QCommandLineOption& option) {
    bool ok = false;
    const uint value = parser.value(option).toUInt(&ok);
    if (!ok || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    rx5::installTranslations(application, QApplication::applicationDirPath());
    QApplication::setApplicationName(QStringLiteral("RX5XmlUpdate"));
    // The menu entry of the installed program: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("rx5xmlupdate"));
    // The settings' place on the platform; the updater keeps none.
    QApplication::setOrganizationName(QStringLiteral("ORVANE CORPORATION"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("RX-5 XML File Update"));
    parser.addHelpOption();
    const QCommandLineOption httpPort(QStringLiteral("http-port"),
                                      QStringLiteral("The device's HTTP port (default 80)."),
                                      QStringLiteral("N"), QStringLiteral("80"));
    const QCommandLineOption ftpPort(QStringLiteral("ftp-port"),
                                     QStringLiteral("The device's FTP port (default 21)."),
                                     QStringLiteral("N"), QStringLiteral("21"));
    parser.addOption(httpPort);
    parser.addOption(ftpPort);
    parser.process(application);
    const auto http = portOption(parser, httpPort);
    const auto ftp = portOption(parser, ftpPort);
    if (!http || !ftp) {
        std::fprintf(stderr, "RX5XmlUpdate: --http-port and --ftp-port need a port 1-65535\n");
        return 2;
    }

    rx5::xmlupdate::fitMessageBoxCaptions();
    rx5::QtPrompter prompter(QCoreApplication::translate("rx5", "XML File Update"));
    rx5::xmlupdate::CRX5XmlUpdateDlg::Options options;
    options.ports = {.httpPort = *http, .ftpPort = *ftp};
    const QString programFolder = QApplication::applicationDirPath();
    options.artworkFolder = rx5::xmlupdate::findArtworkFolder(programFolder);
    options.helpPage = rx5::xmlupdate::findHelpPage(programFolder);
    rx5::xmlupdate::CRX5XmlUpdateDlg dialog(prompter, std::move(options));
    prompter.setParent(&dialog);
    // In the middle of the screen, its whole frame on it.
    rx5::placeOverParent(dialog);
    dialog.exec();
    return 0;
}
