#include "http_exchange.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "VyxHttpClient.h"

namespace vyx_http {

EventLoop::~EventLoop() {
    if (m_epoll >= 0) {
        ::close(m_epoll);
    }
}

bool EventLoop::setUp() {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    return m_epoll >= 0;
}

namespace {

using Clock = std::chrono::steady_clock;

// A dotted address is taken as it is; only a name goes through the resolver.
bool resolve(const char* host, std::uint16_t port, sockaddr_in& target) {
    target = sockaddr_in{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (::inet_pton(AF_INET, host, &target.sin_addr) == 1) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    target.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

// A connect that a signal interrupted goes on in the background; its outcome is waited for.
bool connectTo(int fd, const sockaddr_in& target) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        return true;
    }
    if (errno != EINTR) {
        return false;
    }
    pollfd entry{fd, POLLOUT, 0};
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// One call's exchange on the calling thread. The connection is made first (the system's own
// connect time-out bounds it), then the time-out counts: every wait of the loop ends at its
// deadline, which ends the exchange exactly like the device's close.
class Exchange final {
public:
    explicit Exchange(HttpExchangeState& state) : m_state(state) {}

    int run() {
        m_state.connectionState = 0;
        sockaddr_in target{};
        if (!resolve(m_state.host.data(), m_state.port, target)) {
            return kConnectionError;
        }
        m_state.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_state.socket < 0) {
            return kConnectionError;
        }
        m_state.connectionState = 1;
        if (!connectTo(m_state.socket, target)) {
            return kConnectionError;
        }
        epoll_event interest{};
        interest.events = EPOLLIN;
        if (::epoll_ctl(loop(), EPOLL_CTL_ADD, m_state.socket, &interest) != 0) {
            return kConnectionError;
        }
        m_deadline = Clock::now() + std::chrono::seconds(m_state.timeout);
        m_state.kept = 0;
        const Wait sent = send();
        if (sent != Wait::Ready) {
            return sent == Wait::Deadline ? kOk : m_result;
        }
        return receive();
    }

private:
    enum class Wait { Ready, Deadline, Failed };

    int loop() const { return m_state.eventLoop.descriptor(); }

    // Waits until the socket has one of the events, at most until the deadline.
    Wait waitFor(std::uint32_t events) {
        epoll_event interest{};
        interest.events = events;
        if (events != m_events) {
            if (::epoll_ctl(loop(), EPOLL_CTL_MOD, m_state.socket, &interest) != 0) {
                return fail(kInternalError);
            }
            m_events = events;
        }
        for (;;) {
            const auto left = m_deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                return Wait::Deadline;
            }
            // Rounded up, so that the wait never ends just before the deadline.
            const auto millis = std::chrono::ceil<std::chrono::milliseconds>(left).count();
            epoll_event event{};
            const int ready = ::epoll_wait(loop(), &event, 1, static_cast<int>(millis));
            if (ready > 0) {
                return Wait::Ready;
            }
            if (ready < 0 && errno != EINTR) {
                return fail(kInternalError);
            }
        }
    }

    Wait fail(int result) {
        m_result = result;
        return Wait::Failed;
    }

    // The whole request; a send that would block waits for room until the deadline.
    Wait send() {
        const char* next = m_state.request.data();
        std::size_t left = m_state.requestLength;
        while (left > 0) {
            const ssize_t sent = ::send(m_state.socket, next, left, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                next += sent;
                left -= static_cast<std::size_t>(sent);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (const Wait room = waitFor(EPOLLOUT); room != Wait::Ready) {
                    return room;
                }
            } else if (errno != EINTR) {
                return fail(kSendError);
            }
        }
        return Wait::Ready;
    }

    // Reads until the device closes or the deadline; the response stays the bytes received in a
    // row from its start: a read that no longer fits is dropped whole, and so is every read
    // after it, never joining two pieces that were not adjacent.
    int receive() {
        bool dropping = false;
        for (;;) {
            const Wait readable = waitFor(EPOLLIN);
            if (readable != Wait::Ready) {
                return readable == Wait::Deadline ? kOk : m_result;
            }
            const ssize_t got = ::recv(m_state.socket, m_read.data(), m_read.size(), MSG_DONTWAIT);
            if (got == 0) {
                return kOk;  // the device closed after everything it sent was read
            }
            if (got < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    continue;
                }
                return kReceiveError;
            }
            const auto count = static_cast<std::size_t>(got);
            const auto kept = static_cast<std::size_t>(m_state.kept);
            if (!dropping && kept + count < kBufferSize) {
                std::memcpy(m_state.response.data() + kept, m_read.data(), count);
                m_state.kept = static_cast<std::int32_t>(kept + count);
            } else {
                dropping = true;
            }
        }
    }

    HttpExchangeState& m_state;
    Clock::time_point m_deadline;
    std::uint32_t m_events = EPOLLIN;      // what the loop waits for on the socket
    std::array<char, kBufferSize> m_read;  // one read, appended or dropped whole
    int m_result = kOk;
};

// Ends the exchange whichever way it went: the connection is shut down in both directions and
// closed, which also takes it out of the loop.
void closeConnection(HttpExchangeState& state) {
    if (state.connectionState == 1) {
        ::shutdown(state.socket, SHUT_RDWR);
        ::close(state.socket);
        state.connectionState = 0;
        state.socket = -1;
    }
}

}  // namespace

int runExchange(HttpExchangeState& state) {
    if (!state.eventLoop.ready() && !state.eventLoop.setUp()) {
        return kInternalError;
    }
    Exchange exchange(state);
    const int result = exchange.run();
    closeConnection(state);
    return result;
}

}  // namespace vyx_http
