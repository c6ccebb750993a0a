#include "http_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace rx5::test {

std::optional<std::string> httpExchange(const std::string& address, std::uint16_t port,
                                        const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return std::nullopt;
    }
    const timeval limit{.tv_sec = 3, .tv_usec = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    std::optional<std::string> reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        ::shutdown(fd, SHUT_WR);
        reply.emplace();
        char chunk[4096];
        ssize_t count = 0;
        while ((count = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
            reply->append(chunk, static_cast<std::size_t>(count));
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace rx5::test
