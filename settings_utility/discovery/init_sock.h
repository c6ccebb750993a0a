#pragma once

#include <QHostAddress>
#include <QUdpSocket>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rx5::discovery {

// The search page's UDP socket. Its readiness events (readyRead) arrive on the user-interface
// thread in the order the datagrams arrive; one is made for every search and every setting.
class CInitSock final : public QUdpSocket {
    Q_OBJECT

public:
    using QUdpSocket::QUdpSocket;

    // Binds to any local address at `port` without sharing it, so a port that another program
    // (or an earlier exchange) holds fails here.
    bool bindToPort(quint16 port);

    // Sends out of the card named `cardName` only and takes only what arrives on it. The
    // system's text for the failure, or nothing.
    std::optional<std::string> bindToCard(const std::string& cardName);

    // Sets the broadcast option to 1. False only for a real failure, not for would-block.
    bool permitBroadcast();

    struct SendResult {
        long long bytesSent = -1;  // what the send call returned: a byte count or -1
        std::string errorText;     // the system's text for the last error, at most 511 bytes
    };
    SendResult sendTo(std::span<const std::uint8_t> datagram, const QHostAddress& address,
                      quint16 port);
};

}  // namespace rx5::discovery
