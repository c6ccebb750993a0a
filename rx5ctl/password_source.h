#pragma once

#include <optional>
#include <string>

namespace rx5::ctl {

struct PasswordResult {
    std::optional<std::string> password;
    std::string problem;  // why there is none
};

// The device password: the first line of `passwordFile` when given, else the environment
// variable RX5_PASSWORD, else typed on the terminal without echo. Never an argument.
PasswordResult readPassword(const std::optional<std::string>& passwordFile);

}  // namespace rx5::ctl
