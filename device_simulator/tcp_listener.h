#pragma once

#include <cstdint>
#include <string>

#include <asio.hpp>

namespace devsim {

// Opens `acceptor` and listens on address:port (port 0 picks a free port). Returns the port it
// listens on, or 0 with `error` saying why it could not.
std::uint16_t listenTcp(asio::ip::tcp::acceptor& acceptor, const std::string& address,
                        std::uint16_t port, bool reuseAddress, std::string& error);

}  // namespace devsim
