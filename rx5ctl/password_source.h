#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace rx5::ctl {

struct PasswordResult {
    std::optional<std::string> password;
    std::string problem;  // why there is none
};

// The device password: the first line of `passwordFile` when given, else the environment
// variable RX5_PASSWORD, else typed on the terminal without echo. Never an argument.
PasswordResult readPassword(const std::optional<std::string>& passwordFile);

// The password of the verbs that talk HTTP: as above, else empty (as the page's empty
// "Password" field). Nothing when the password file cannot be read (reported on `err`).
std::optional<std::string> httpPassword(const std::optional<std::string>& passwordFile,
                                        std::ostream& err);

}  // namespace rx5::ctl
