#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rx5::test {

// One TCP connection to a simulated device. Every wait is bounded by the socket's time limits
// (3 seconds), so a device that never answers fails the test instead of hanging it.
class TcpTestConnection final {
public:
    TcpTestConnection(const std::string& address, std::uint16_t port);
    ~TcpTestConnection();
    TcpTestConnection(const TcpTestConnection&) = delete;
    TcpTestConnection& operator=(const TcpTestConnection&) = delete;

    // False when the connection was refused.
    bool connected() const { return m_connected; }
    // Sends every byte; false when the device has gone.
    bool send(const std::string& bytes);
    // Closes the sending side: the device reads the end of the request.
    void finishSending();
    // The next line the device sent, without its CR LF; nullopt when it closed the connection
    // first or said nothing within the time limit.
    std::optional<std::string> readLine();
    // What the device sends until it closes the connection or the time limit passes.
    struct Received {
        std::string bytes;
        bool closed = false;  // the device closed or reset the connection
    };
    Received readToEnd();

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_input;  // received bytes not yet taken as lines
};

}  // namespace rx5::test
