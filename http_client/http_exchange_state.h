#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

namespace vyx_http {

inline constexpr std::size_t kHostCapacity = 128;  // 127 characters and the terminating zero
inline constexpr std::size_t kBufferSize = 10240;  // request, response and one read

// The event loop of a thread's calls: the loop itself and the time-out timer it serves. Made by
// the thread's first call and kept for the next ones, since making it costs more system calls
// than the whole exchange on a local network; it goes with the thread's record.
struct EventLoop {
    asio::io_context context{1};
    asio::steady_timer timer{context};
};

// Working state of the exchanges of one thread, reused by every call on that thread. The
// response buffer is not cleared between calls; only `kept` bytes of it are ever valid.
struct HttpExchangeState {
    std::array<char, kHostCapacity> host{};
    std::uint16_t port = 0;
    std::array<char, kBufferSize> request{};
    std::uint32_t requestLength = 0;
    std::array<char, kBufferSize> response{};
    std::uint32_t timeout = 0;                    // seconds
    std::optional<asio::ip::tcp::socket> socket;  // the connection of the current exchange
    std::optional<EventLoop> eventLoop;           // from the first call on, see EventLoop
    std::int32_t connectionState = 0;             // 1: the socket must be closed at the end
    std::int32_t kept = 0;                        // valid bytes in response

    HttpExchangeState() = default;
    HttpExchangeState(const HttpExchangeState&) = delete;
    HttpExchangeState& operator=(const HttpExchangeState&) = delete;
    // The socket belongs to the loop's context and must go first.
    ~HttpExchangeState() { socket.reset(); }
};

}  // namespace vyx_http
