/*
 * Sends hand-built datagrams from a loopback socket and collects what comes back, with free
 * functions that build the search and setting datagrams and print bytes as hex. receiveCount is a
 * loop over receive, which waits in poll before it reads, so a wait ends by timeout instead of
 * inside the read. Both report a timeout through their result, without an exception.
 */
#include "udp_test_client.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace rx5::test {

namespace {

constexpr std::size_t kMaxDatagram = 65536;

}  // namespace

UdpTestClient::UdpTestClient() : m_socket(m_io) {
    m_socket.open(asio::ip::udp::v4());
    m_socket.set_option(asio::socket_base::broadcast(true));
    // Room for a burst of a thousand replies.
    m_socket.set_option(asio::socket_base::receive_buffer_size(4 * 1024 * 1024));
    // Port 0 lets the system pick a free port, which port() reads back.
    m_socket.bind(loopback(0));
}

std::uint16_t UdpTestClient::port() const {
    return m_socket.local_endpoint().port();
}

bool UdpTestClient::send(const asio::ip::udp::endpoint& to, const Datagram& datagram) {
    std::error_code ec;
    const auto sent = m_socket.send_to(asio::buffer(datagram), to, 0, ec);
    return !ec && sent == datagram.size();
}

std::optional<Received> UdpTestClient::receive(std::chrono::milliseconds timeout) {
    pollfd fd{m_socket.native_handle(), POLLIN, 0};
    // A negative timeout would make poll wait without limit; receiveCount passes on only what is
    // left above zero.
    const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    if (ready <= 0 || (fd.revents & POLLIN) == 0) {
        return std::nullopt;
    }
    Received received;
    received.data.resize(kMaxDatagram);
    std::error_code ec;
    const auto size = m_socket.receive_from(asio::buffer(received.data), received.from, 0, ec);
    if (ec) {
        return std::nullopt;
    }
    // An empty datagram gives a result with empty data, which differs from the nullopt of a
    // timeout.
    received.data.resize(size);
    return received;
}

std::vector<Received> UdpTestClient::receiveCount(std::size_t count,
                                                  std::chrono::milliseconds timeout,
                                                  std::chrono::milliseconds quiet) {
    std::vector<Received> all;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (all.size() < count) {
        // The cast drops fractions, so less than 1 ms left counts as 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return all;
        }
        auto received = receive(left);
        if (!received) {
            return all;
        }
        all.push_back(std::move(*received));
    }
    // The quiet time starts again after each surplus datagram. With a count of 0 this loop is the
    // whole wait.
    while (auto extra = receive(quiet)) {
        all.push_back(std::move(*extra));
    }
    return all;
}

asio::ip::udp::endpoint loopback(std::uint16_t port) {
    return {asio::ip::make_address_v4("127.0.0.1"), port};
}

asio::ip::udp::endpoint loopbackBroadcast(std::uint16_t port) {
    return {asio::ip::make_address_v4("127.255.255.255"), port};
}

Datagram searchRequest() {
    Datagram request(16, 0x00);
    request[0] = 0x05;
    request[3] = 0x01;
    return request;
}

Datagram settingDatagram(const SettingFields& fields) {
    // A 17th loginId byte would land at offset 32, where the password begins. Exactly 16 bytes
    // fill the field and leave no terminating zero.
    if (fields.loginId.size() > 16 || fields.password.size() > 16) {
        throw std::invalid_argument("login field longer than 16 bytes");
    }
    // Bytes that no field covers stay zero: 10 to 15 behind the MAC, and 104 to 127 behind the
    // device data (56 + 48 = 104).
    Datagram datagram(128, 0x00);
    datagram[0] = 0x05;
    datagram[3] = 0x02;
    std::copy(fields.mac.begin(), fields.mac.end(), datagram.begin() + 4);
    std::copy(fields.loginId.begin(), fields.loginId.end(), datagram.begin() + 16);
    std::copy(fields.password.begin(), fields.password.end(), datagram.begin() + 32);
    std::copy(fields.ip.begin(), fields.ip.end(), datagram.begin() + 48);
    std::copy(fields.mask.begin(), fields.mask.end(), datagram.begin() + 52);
    std::copy(fields.deviceData.begin(), fields.deviceData.end(), datagram.begin() + 56);
    return datagram;
}

std::string hex(const Datagram& datagram) {
    std::string text;
    for (std::size_t i = 0; i < datagram.size(); ++i) {
        std::array<char, 4> byte{};
        std::snprintf(byte.data(), byte.size(), "%02x", datagram[i]);
        if (i > 0) {
            // The separator goes before a byte, so a line holds 16 bytes and the text has no
            // trailing blank.
            text += (i % 16 == 0) ? '\n' : ' ';
        }
        text += byte.data();
    }
    return text;
}

}  // namespace rx5::test
