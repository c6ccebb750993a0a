#include "tcp_listener.h"

#include <mutex>
#include <system_error>
#include <utility>

namespace devsim {

using asio::ip::tcp;

struct TcpListener::State : std::enable_shared_from_this<State> {
    State(asio::io_context& context, AcceptHandler handler)
        : acceptor(context), onAccept(std::move(handler)) {}

    // Takes the next connection of this opening. Called with `mutex` held.
    void accept() {
        acceptor.async_accept([self = shared_from_this(), opening = opening](
                                  const std::error_code& ec, tcp::socket socket) {
            const std::lock_guard lock(self->mutex);
            // Closed or opened again since: the connection, if any, came too late.
            if (opening != self->opening) {
                return;
            }
            if (!ec) {
                self->onAccept(std::move(socket));
            }
            self->accept();
        });
    }

    void closeLocked() {
        ++opening;
        std::error_code ignored;
        acceptor.close(ignored);
    }

    // Guards the acceptor and `opening`: the loop and the device's callers use them.
    std::mutex mutex;
    tcp::acceptor acceptor;
    std::uint64_t opening = 0;  // counts openings and closes, so that a late accept is known
    const AcceptHandler onAccept;
};

TcpListener::TcpListener(asio::io_context& context, AcceptHandler onAccept)
    : m_state(std::make_shared<State>(context, std::move(onAccept))) {}

TcpListener::~TcpListener() {
    close();
}

std::uint16_t TcpListener::listen(const std::string& address, std::uint16_t port,
                                  std::string& error) {
    std::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = "invalid listen address \"" + address + "\": " + ec.message();
        close();
        return 0;
    }
    const std::lock_guard lock(m_state->mutex);
    m_state->closeLocked();
    auto& acceptor = m_state->acceptor;
    const tcp::endpoint local(ip, port);
    acceptor.open(local.protocol(), ec);
    if (!ec) {
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor.bind(local, ec);
    }
    if (!ec) {
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    std::uint16_t bound = 0;
    if (!ec) {
        bound = acceptor.local_endpoint(ec).port();
    }
    if (ec) {
        error =
            "cannot listen on tcp " + address + ":" + std::to_string(port) + ": " + ec.message();
        m_state->closeLocked();
        return 0;
    }
    error.clear();
    m_state->accept();
    return bound;
}

void TcpListener::close() {
    const std::lock_guard lock(m_state->mutex);
    m_state->closeLocked();
}

}  // namespace devsim
