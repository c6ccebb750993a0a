#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <asio.hpp>

namespace devsim {

// A listening TCP socket on a loop that hands each connection it takes to `onAccept`, on one of
// the loop's threads. Thread-safe: a device that restarts closes it from wherever the restart
// runs. Once close() returns, a connect is refused and onAccept is not called again, so the
// listener may be closed and destroyed while the loop runs.
class TcpListener final {
public:
    using AcceptHandler = std::function<void(asio::ip::tcp::socket)>;

    TcpListener(asio::io_context& context, AcceptHandler onAccept);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Closes, then listens on address:port (port 0 picks a free port). Returns the port it
    // listens on, or 0 with `error` saying why it could not. The port may still hold closed
    // connections of an earlier listener (a device back from a restart); one that listens
    // there makes it fail.
    std::uint16_t listen(const std::string& address, std::uint16_t port, std::string& error);
    void close();

private:
    struct State;
    std::shared_ptr<State> m_state;  // shared with the pending accept, which may end later
};

}  // namespace devsim
