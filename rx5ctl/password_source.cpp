/*
 * Looks for the device password in a file, the environment and on the terminal, and stops at the
 * first source that applies. A named file that cannot be opened ends the search with a problem
 * text instead of falling back to the next source. httpPassword builds on this search and settles
 * for an empty password when no file was named.
 */
#include "rx5ctl/password_source.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace rx5::ctl {
namespace {

std::string withoutLineEnd(std::string line) {
    // getline has already dropped the '\n', so this takes off the '\r' of a CRLF file: "abc\r"
    // becomes "abc".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::optional<std::string> askOnTerminal() {
    if (!::isatty(STDIN_FILENO)) {
        return std::nullopt;
    }
    std::cerr << "Password: " << std::flush;
    termios saved{};
    // Echo is turned off only if the old state could be read, since that copy is put back
    // afterwards, even when no line came.
    const bool canHide = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (canHide) {
        termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (canHide) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    std::cerr << '\n';
    if (!read) {
        return std::nullopt;
    }
    return withoutLineEnd(line);
}

}  // namespace

PasswordResult readPassword(const std::optional<std::string>& passwordFile) {
    if (passwordFile) {
        std::ifstream file(*passwordFile, std::ios::binary);
        if (!file) {
            return {std::nullopt, "cannot read the password file '" + *passwordFile + "'"};
        }
        std::string line;
        std::getline(file, line);
        return {withoutLineEnd(line), {}};
    }
    // A variable that is set but empty counts as a password, so the terminal is not asked.
    if (const char* fromEnvironment = std::getenv("RX5_PASSWORD")) {
        return {std::string(fromEnvironment), {}};
    }
    if (auto typed = askOnTerminal()) {
        return {std::move(typed), {}};
    }
    return {std::nullopt,
            "no password given: use --password-file FILE, RX5_PASSWORD or run on a terminal"};
}

std::optional<std::string> httpPassword(const std::optional<std::string>& passwordFile,
                                        std::ostream& err) {
    const PasswordResult typed = readPassword(passwordFile);
    if (passwordFile && !typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return std::nullopt;
    }
    return typed.password.value_or("");
}

}  // namespace rx5::ctl
