/*
 * Turns one raw HTTP request into the raw bytes of its reply, headers included, over a throwaway
 * TCP connection, with a failed send reported as nullopt.
 */
#include "http_test_client.h"

#include "tcp_test_client.h"

namespace rx5::test {

std::optional<std::string> httpExchange(const std::string& address, std::uint16_t port,
                                        const std::string& request) {
    TcpTestConnection connection(address, port);
    if (!connection.send(request)) {
        return std::nullopt;
    }
    connection.finishSending();
    return connection.readToEnd().bytes;
}

}  // namespace rx5::test
