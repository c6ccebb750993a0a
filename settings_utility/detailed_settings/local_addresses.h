#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rx5::detailed {

// Every IPv4 address of this computer's interfaces as a dotted text, loopback included (the
// simulated devices of a demo see this computer there). Empty when none can be listed.
std::optional<std::vector<std::string>> localIpv4Addresses();

}  // namespace rx5::detailed
