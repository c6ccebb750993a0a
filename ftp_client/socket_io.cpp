/*
 * Gives non-blocking sockets blocking calls with a time limit. Sending and receiving try the
 * system call first, wait in poll only when it would block, then try again. Deadlines are fixed
 * points on the steady clock, so a retry after a signal does not lengthen the wait.
 */
#include "socket_io.h"

#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace ovftp {

int millisecondsLeft(SocketClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SocketClock::now())
            .count();
    // A negative timeout would make poll wait without end, so a passed deadline gives 0. Fractions
    // are cut off: 0.9 ms left also gives 0.
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

bool waitReady(int fd, short events, SocketClock::time_point deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, millisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

ssize_t sendSome(int fd, std::string_view bytes, SocketClock::time_point deadline) {
    for (;;) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            return sent;
        }
        if (errno == EINTR) {
            continue;
        }
        // Either send's own error or the ETIMEDOUT of waitReady is still in errno when this
        // returns.
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitReady(fd, POLLOUT, deadline)) {
            return -1;
        }
    }
}

bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout) {
    while (!bytes.empty()) {
        // The deadline is set anew for each portion, so the timeout limits a stall and not the
        // whole send: with 10 s, a peer that makes room every 9 s never trips it.
        const ssize_t sent = sendSome(fd, bytes, SocketClock::now() + timeout);
        if (sent < 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<std::size_t> unacknowledgedBytes(int fd) {
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0 || queued < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(queued);
}

ssize_t receiveSome(int fd, char* buffer, std::size_t size, SocketClock::time_point deadline) {
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, size, 0);
        if (got >= 0) {
            return got;
        }
        if (errno == EINTR) {
            continue;
        }
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitReady(fd, POLLIN, deadline)) {
            return -1;
        }
    }
}

UniqueFd connectWithin(sockaddr_in address, std::chrono::milliseconds timeout) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return {};
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return socket;
    }
    // An interrupted connect goes on in the background like one in progress, so both are waited
    // for instead of being called again.
    if (errno != EINPROGRESS && errno != EINTR) {
        return {};
    }
    if (!waitReady(socket.get(), POLLOUT, SocketClock::now() + timeout)) {
        return {};
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Being writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        errno = error;
        return {};
    }
    return socket;
}

std::optional<sockaddr_in> resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The hints admit only IPv4, so the first result fits the sockaddr_in copied below.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    return address;
}

std::optional<sockaddr_in> socketAddress(int fd, bool peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    const int result = peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length);
    if (result != 0 || address.sin_family != AF_INET) {
        return std::nullopt;
    }
    return address;
}

std::string errnoText(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace ovftp
