#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rx5::test {

// Every connection of a peer ends at the latest this long after it was accepted, whatever its
// script still wants to do: a test's peer never outlives a hung test by much.
inline constexpr std::chrono::seconds kPeerConnectionLimit{30};

// One accepted connection as a peer's script sees it. Every call returns early once the peer
// stops or the connection's time is up.
class PeerConnection final {
public:
    PeerConnection(int fd, const std::atomic<bool>& stopping);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // Sends every byte; false once the client has gone, or the peer stops.
    bool send(std::string_view bytes);
    // Sends `unit` again and again until `total` bytes went out; false when the client stopped
    // taking them first.
    bool flood(std::string_view unit, std::size_t total);
    // The next line the client sent, without its CRLF; nullopt when it closed first.
    std::optional<std::string> readLine();
    // Reads and discards everything until the client closes; the count of bytes.
    std::size_t drain();
    // Says nothing and returns when the client closes or the peer stops.
    void holdOpen();
    // Returns after the pause, or earlier when the peer stops.
    void pause(std::chrono::milliseconds duration);
    // Closes the connection at once.
    void close();

    // A connection taken from another listening socket of the peer (a data connection), or one
    // the peer makes to a loopback address; null when none comes about in this connection's
    // time. Both end with the peer like this one.
    std::unique_ptr<PeerConnection> acceptFrom(int listener);
    std::unique_ptr<PeerConnection> connectTo(const sockaddr_in& address);

private:
    bool wait(short events);

    int m_fd;
    const std::atomic<bool>& m_stopping;
    std::chrono::steady_clock::time_point m_deadline;
    std::string m_input;  // received bytes not yet taken as lines
};

// A TCP peer on a loopback address for tests: each connection it accepts runs the script on a
// thread of its own. The destructor stops the scripts and waits for them.
class LoopbackPeer final {
public:
    using Script = std::function<void(PeerConnection&)>;

    // Listens on address:port, port 0 for any free one. At most kMaxConnections are accepted.
    LoopbackPeer(const std::string& address, std::uint16_t port, Script script);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    static constexpr int kMaxConnections = 16;

    // 0 when it could not listen.
    std::uint16_t port() const { return m_port; }
    // Connections accepted so far.
    int accepted() const { return m_accepted.load(); }

private:
    void acceptLoop();

    Script m_script;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    // One per accepted connection; only the acceptor adds to it, and the destructor joins them
    // after the acceptor.
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

// The IPv4 socket address of a dotted address and port.
sockaddr_in loopbackAddress(const std::string& address, std::uint16_t port);

// A TCP port on the loopback address that was free a moment ago (bound, then released): a
// connection to it is refused.
std::uint16_t freeTcpPort(const std::string& address = "127.0.0.1");

}  // namespace rx5::test
