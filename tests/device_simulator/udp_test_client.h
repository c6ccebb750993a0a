#pragma once

// A plain UDP peer for the device tests: it sends what a test builds by hand and receives with
// bounded waits, so no test can hang on a datagram that never comes.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <asio.hpp>

namespace rx5::test {

using Datagram = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

struct Received {
    Datagram data;
    asio::ip::udp::endpoint from;
};

class UdpTestClient final {
public:
    // Bound to 127.0.0.1 and a free port, broadcast permitted.
    UdpTestClient();

    std::uint16_t port() const;
    bool send(const asio::ip::udp::endpoint& to, const Datagram& datagram);

    // One datagram, or nothing when none arrives within the timeout.
    std::optional<Received> receive(std::chrono::milliseconds timeout);
    // Datagrams until `count` have arrived or the timeout has passed, then whatever else
    // arrives within `quiet` (so a surplus shows up in the result).
    std::vector<Received> receiveCount(std::size_t count, std::chrono::milliseconds timeout,
                                       std::chrono::milliseconds quiet = 200ms);

private:
    asio::io_context m_io;
    asio::ip::udp::socket m_socket;
};

asio::ip::udp::endpoint loopback(std::uint16_t port);
asio::ip::udp::endpoint loopbackBroadcast(std::uint16_t port);

// The 16-byte search request of the wire table: 05 00 00 01 and 12 zero bytes.
Datagram searchRequest();

// A 128-byte setting datagram laid out by the wire table.
struct SettingFields {
    std::array<std::uint8_t, 6> mac{};
    std::string loginId;   // copied as is into the 16-byte field (at most 16 bytes)
    std::string password;  // likewise
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::array<std::uint8_t, 48> deviceData{};
};
Datagram settingDatagram(const SettingFields& fields);

std::string hex(const Datagram& datagram);

}  // namespace rx5::test
