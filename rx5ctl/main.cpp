#include <QCoreApplication>

#include <unistd.h>

#include <iostream>

#include "VyxHttpClient.h"
#include "rx5ctl/command_line.h"
#include "rx5ctl/commands.h"
#include "rx5ctl/settings_commands.h"
#include "settings_utility/shell/data_folder.h"

namespace {

// get, put and restart share RX5Uty's data folder and talk HTTP through its library.
int runSettingsVerb(const std::vector<std::string>& arguments) {
    const auto parsed = rx5::ctl::parseSettingsCommand(arguments);
    if (const auto* usage = std::get_if<std::string>(&parsed)) {
        std::cerr << "rx5ctl: " << *usage << '\n'
                  << rx5::ctl::kUsageText << rx5::ctl::kSettingsUsageText;
        return rx5::ctl::kExitUsage;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("ORVANE CORPORATION"));
    QCoreApplication::setApplicationName(QStringLiteral("RX5Uty"));
    const QString folder = rx5::shell::prepareDataFolder(rx5::shell::defaultDataFolder());
    if (folder.isEmpty()) {
        std::cerr << "rx5ctl: the data folder cannot be made\n";
        return rx5::ctl::kExitFailure;
    }
    const rx5::ctl::SettingsEnvironment environment{VyxHttpClient_Com, folder.toStdString(),
                                                    ::isatty(STDIN_FILENO) ? &std::cin : nullptr};
    return rx5::ctl::runSettingsCommand(std::get<rx5::ctl::SettingsCommand>(parsed), environment,
                                        std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && rx5::ctl::isSettingsVerb(arguments.front())) {
        return runSettingsVerb(arguments);
    }
    const auto parsed = rx5::ctl::parseCommandLine(arguments);
    if (const auto* usage = std::get_if<rx5::ctl::UsageError>(&parsed)) {
        std::cerr << "rx5ctl: " << usage->message << '\n' << rx5::ctl::kUsageText;
        return rx5::ctl::kExitUsage;
    }
    const auto& command = std::get<rx5::ctl::Command>(parsed);
    if (std::holds_alternative<rx5::ctl::HelpCommand>(command)) {
        std::cout << rx5::ctl::kUsageText << rx5::ctl::kSettingsUsageText;
        return rx5::ctl::kExitSuccess;
    }
    if (std::holds_alternative<rx5::ctl::VersionCommand>(command)) {
        std::cout << rx5::ctl::kVersionText;
        return rx5::ctl::kExitSuccess;
    }
    if (const auto* search = std::get_if<rx5::ctl::SearchCommand>(&command)) {
        return rx5::ctl::runSearch(*search, std::cout, std::cerr);
    }
    if (const auto* interfaces = std::get_if<rx5::ctl::InterfacesCommand>(&command)) {
        rx5::ctl::printInterfaces(rx5::discovery::systemNetworkCards(), interfaces->json,
                                  std::cout);
        return rx5::ctl::kExitSuccess;
    }
    if (const auto* xmlUpdate = std::get_if<rx5::ctl::XmlUpdateCommand>(&command)) {
        return rx5::ctl::runXmlUpdate(*xmlUpdate, std::cout, std::cerr);
    }
    return rx5::ctl::runSetIp(std::get<rx5::ctl::SetIpCommand>(command), std::cout, std::cerr);
}
