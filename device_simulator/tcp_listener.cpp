#include "tcp_listener.h"

#include <system_error>

namespace devsim {

std::uint16_t listenTcp(asio::ip::tcp::acceptor& acceptor, const std::string& address,
                        std::uint16_t port, bool reuseAddress, std::string& error) {
    std::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = "invalid listen address \"" + address + "\": " + ec.message();
        return 0;
    }
    const asio::ip::tcp::endpoint local(ip, port);
    acceptor.open(local.protocol(), ec);
    if (!ec && reuseAddress) {
        acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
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
        std::error_code ignored;
        acceptor.close(ignored);
        return 0;
    }
    return bound;
}

}  // namespace devsim
