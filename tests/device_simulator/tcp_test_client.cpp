/*
 * Opens one blocking IPv4 TCP connection and reads from it by line or up to its end. The
 * constructor creates the socket and connects; sending and reading then do nothing useful unless
 * that succeeded. Both readers share one buffer, so bytes that arrive after a line are kept for
 * the next call.
 */
#include "tcp_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace rx5::test {

TcpTestConnection::TcpTestConnection(const std::string& address, std::uint16_t port)
    : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (m_fd < 0) {
        return;
    }
    // Set before connecting, because on Linux the send limit also bounds connect().
    const timeval limit{.tv_sec = 3, .tv_usec = 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

TcpTestConnection::~TcpTestConnection() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// A partial send counts as failure. MSG_NOSIGNAL turns a vanished peer into an error return
// instead of a SIGPIPE that would kill the test program.
bool TcpTestConnection::send(const std::string& bytes) {
    return m_connected && ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(bytes.size());
}

void TcpTestConnection::finishSending() {
    ::shutdown(m_fd, SHUT_WR);
}

std::optional<std::string> TcpTestConnection::readLine() {
    std::array<char, 4096> chunk{};
    while (m_connected) {
        // The buffer is searched before receiving, since one recv() may bring several lines:
        // "a\r\nb\r\n" yields "a" now and "b" on the next call without waiting.
        const auto end = m_input.find("\r\n");
        if (end != std::string::npos) {
            std::string line = m_input.substr(0, end);
            m_input.erase(0, end + 2);
            return line;
        }
        const ssize_t count = ::recv(m_fd, chunk.data(), chunk.size(), 0);
        if (count <= 0) {
            break;
        }
        m_input.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return std::nullopt;
}

TcpTestConnection::Received TcpTestConnection::readToEnd() {
    // Starts with what readLine() left over, including an unfinished line.
    Received received{.bytes = std::exchange(m_input, {})};
    std::array<char, 4096> chunk{};
    while (m_connected) {
        const ssize_t count = ::recv(m_fd, chunk.data(), chunk.size(), 0);
        if (count > 0) {
            received.bytes.append(chunk.data(), static_cast<std::size_t>(count));
            continue;
        }
        // A reset ends the connection too; a time-out leaves it open.
        received.closed = count == 0 || errno == ECONNRESET;
        break;
    }
    return received;
}

}  // namespace rx5::test
