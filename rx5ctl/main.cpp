/*
 * Hands the arguments after the program name to runCommandLine, with std::cin passed as the
 * terminal only when standard input is one, and returns its result as exit status.
 */
#include <QCoreApplication>

#include <unistd.h>

#include <iostream>

#include "rx5ctl/verb_table.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // RX5Uty's names: get, put and restart share its data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("ORVANE CORPORATION"));
    QCoreApplication::setApplicationName(QStringLiteral("RX5Uty"));
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return rx5::ctl::runCommandLine(
        arguments, {std::cout, std::cerr, ::isatty(STDIN_FILENO) ? &std::cin : nullptr});
}
