/*
 * Finds port numbers for tests by binding a socket to port 0, reading back what the kernel chose
 * and releasing it, and can also keep a given UDP port occupied. A found port is not reserved, so
 * the caller should bind it soon.
 */
#include "tests/support/loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace rx5::test {

namespace {

// A port of that socket type that was free on that address a moment ago.
std::uint16_t freePort(int type, in_addr_t host, const char* what) {
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    socklen_t length = sizeof address;
    // The port in the address is still 0, which asks the kernel for a free one; getsockname then
    // writes the chosen port over it.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error(what);
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

std::uint16_t freeUdpPort() {
    return freePort(SOCK_DGRAM, INADDR_ANY, "no free UDP port");
}

std::uint16_t freeTcpPort() {
    return freePort(SOCK_STREAM, INADDR_LOOPBACK, "no free TCP port");
}

HeldUdpPort::HeldUdpPort(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        // Makes held() false and leaves the destructor nothing to close.
        m_fd = -1;
    }
}

HeldUdpPort::~HeldUdpPort() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

}  // namespace rx5::test
