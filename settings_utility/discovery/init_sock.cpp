/*
 * Wraps a UDP socket with the options and the send call that discovery needs, using system calls
 * on Qt's descriptor. bindToPort has to succeed first, because the descriptor the other methods
 * use does not exist before that.
 */
#include "settings_utility/discovery/init_sock.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace rx5::discovery {

bool CInitSock::bindToPort(quint16 port) {
    return bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
}

std::optional<std::string> CInitSock::bindToCard(const std::string& cardName) {
    // The system takes an empty name as removing the binding to a card.
    if (::setsockopt(static_cast<int>(socketDescriptor()), SOL_SOCKET, SO_BINDTODEVICE,
                     cardName.c_str(), static_cast<socklen_t>(cardName.size())) == 0) {
        return std::nullopt;
    }
    char buffer[512];
    // This strerror_r returns a pointer that need not be the buffer, so the string is built from
    // the return value.
    return std::string(strerror_r(errno, buffer, sizeof buffer));
}

bool CInitSock::permitBroadcast() {
    const int enable = 1;
    // Without this option the system refuses to send to a broadcast address.
    const int result = ::setsockopt(static_cast<int>(socketDescriptor()), SOL_SOCKET, SO_BROADCAST,
                                    &enable, sizeof enable);
    return result == 0 || errno == EWOULDBLOCK;
}

CInitSock::SendResult CInitSock::sendTo(std::span<const std::uint8_t> datagram,
                                        const QHostAddress& address, quint16 port) {
    // Sent with the system call itself so that the result and the error text are the system's
    // own, as the "Find Command Err" message reports them.
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    // toIPv4Address gives host byte order, while the socket address needs network order.
    destination.sin_addr.s_addr = htonl(address.toIPv4Address());
    SendResult result;
    result.bytesSent =
        ::sendto(static_cast<int>(socketDescriptor()), datagram.data(), datagram.size(),
                 MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    if (result.bytesSent < 0) {
        char buffer[512];
        result.errorText = strerror_r(errno, buffer, sizeof buffer);
    }
    return result;
}

}  // namespace rx5::discovery
