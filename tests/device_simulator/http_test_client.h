#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rx5::test {

// Sends one request on a connection of its own, closes the sending side and reads the reply
// until the device closes; nullopt when the connection is refused. Every wait is bounded by
// the socket's time limits (3 seconds).
std::optional<std::string> httpExchange(const std::string& address, std::uint16_t port,
                                        const std::string& request);

}  // namespace rx5::test
