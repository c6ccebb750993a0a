#include <QCoreApplication>

#include <iostream>

#include "rx5ctl/command_line.h"
#include "rx5ctl/commands.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = rx5::ctl::parseCommandLine(arguments);
    if (const auto* usage = std::get_if<rx5::ctl::UsageError>(&parsed)) {
        std::cerr << "rx5ctl: " << usage->message << '\n' << rx5::ctl::kUsageText;
        return rx5::ctl::kExitUsage;
    }
    const auto& command = std::get<rx5::ctl::Command>(parsed);
    if (std::holds_alternative<rx5::ctl::HelpCommand>(command)) {
        std::cout << rx5::ctl::kUsageText;
        return rx5::ctl::kExitSuccess;
    }
    if (std::holds_alternative<rx5::ctl::VersionCommand>(command)) {
        std::cout << rx5::ctl::kVersionText;
        return rx5::ctl::kExitSuccess;
    }
    if (const auto* search = std::get_if<rx5::ctl::SearchCommand>(&command)) {
        return rx5::ctl::runSearch(*search, std::cout, std::cerr);
    }
    if (const auto* xmlUpdate = std::get_if<rx5::ctl::XmlUpdateCommand>(&command)) {
        return rx5::ctl::runXmlUpdate(*xmlUpdate, std::cout, std::cerr);
    }
    return rx5::ctl::runSetIp(std::get<rx5::ctl::SetIpCommand>(command), std::cout, std::cerr);
}
