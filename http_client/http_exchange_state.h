#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyx_http {

inline constexpr std::size_t kHostCapacity = 128;  // 127 characters and the terminating zero
inline constexpr std::size_t kBufferSize = 10240;  // request, response and one read

// The event loop of a thread's exchanges: an epoll instance that delivers the socket's events,
// and whose wait carries the time-out. Set up by the thread's first call and kept for its next
// ones, since setting it up costs as much as an exchange on a local network; closed with the
// thread's record.
class EventLoop final {
public:
    EventLoop() = default;
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // False when the system has no room for it (descriptors, memory).
    bool setUp();
    bool ready() const { return m_epoll >= 0; }
    int descriptor() const { return m_epoll; }

private:
    int m_epoll = -1;
};

// Working state of the exchanges of one thread, reused by every call on that thread. The
// response buffer is not cleared between calls; only `kept` bytes of it are ever valid.
struct HttpExchangeState {
    std::array<char, kHostCapacity> host{};
    std::uint16_t port = 0;
    std::array<char, kBufferSize> request{};
    std::uint32_t requestLength = 0;
    std::array<char, kBufferSize> response{};
    std::uint32_t timeout = 0;  // seconds
    int socket = -1;            // the connection of the current exchange
    EventLoop eventLoop;
    std::int32_t connectionState = 0;  // 1: the socket must be closed at the end
    std::int32_t kept = 0;             // valid bytes in response
};

}  // namespace vyx_http
