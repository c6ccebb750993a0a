/*
 * Runs scripted TCP peers on loopback: an acceptor thread gives each accepted socket a thread of
 * its own, which wraps it in a connection and runs the script on it. Waits are cut into slices of
 * at most 50 ms, and the stop flag shared by the peer and its connections is checked between them,
 * so the destructor can raise the flag and then join the threads. Sends and receives do not block;
 * they follow a wait and are repeated until done.
 */
#include "tests/support/loopback_peer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace rx5::test {

namespace {

using Clock = std::chrono::steady_clock;

// Each wait is cut into slices this long, so that a stopping peer is noticed soon.
constexpr std::chrono::milliseconds kSlice{50};

}  // namespace

sockaddr_in loopbackAddress(const std::string& address, std::uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
    return socketAddress;
}

// Gives 0 when the address cannot be bound, for instance one that is not local.
std::uint16_t freeTcpPort(const std::string& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound = loopbackAddress(address, 0);
    socklen_t length = sizeof bound;
    const bool found = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&bound), length) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return found ? ntohs(bound.sin_port) : 0;
}

// Takes over the descriptor, but only refers to the flag, which must outlive the connection. The
// deadline is fixed here and traffic does not extend it.
PeerConnection::PeerConnection(int fd, const std::atomic<bool>& stopping)
    : m_fd(fd), m_stopping(stopping), m_deadline(Clock::now() + kPeerConnectionLimit) {}

PeerConnection::~PeerConnection() {
    close();
}

void PeerConnection::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second close, such as the destructor's, do nothing, and lets wait() fail at once
        // after a script has closed the connection.
        m_fd = -1;
    }
}

// True when the socket is ready for the events; false when the peer stops, the connection's
// time is up or it is closed.
bool PeerConnection::wait(short events) {
    while (m_fd >= 0 && !m_stopping.load() && Clock::now() < m_deadline) {
        pollfd entry{m_fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(kSlice.count()));
        // poll also reports a hang-up or an error this way, whatever events were asked for; the
        // send or recv that follows then finds out which.
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

bool PeerConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!wait(POLLOUT)) {
            return false;
        }
        // MSG_NOSIGNAL turns a vanished client into an error instead of SIGPIPE. With MSG_DONTWAIT
        // only what fits is taken, and the rest goes out after the next wait, where the stop flag
        // is seen.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// `unit` must not be empty, or the batch would never fill. A 100-byte unit gives a batch of 656
// units, 65600 bytes; for a total of 100000 the second send is cut to 34400, so the last unit may
// be partial.
bool PeerConnection::flood(std::string_view unit, std::size_t total) {
    // Units gathered into sends of about 64 KiB, so that a flood is not a system call per line.
    std::string batch;
    while (batch.size() < 64 * 1024) {
        batch += unit;
    }
    for (std::size_t sent = 0; sent < total; sent += batch.size()) {
        if (!send(std::string_view(batch).substr(0, std::min(batch.size(), total - sent)))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> PeerConnection::readLine() {
    for (;;) {
        // Lines already buffered are served before the socket is touched, since one recv may bring
        // several lines or end inside one.
        const std::size_t end = m_input.find('\n');
        if (end != std::string::npos) {
            std::string line = m_input.substr(0, end);
            m_input.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        if (!wait(POLLIN)) {
            return std::nullopt;
        }
        std::array<char, 4096> chunk;
        const ssize_t got = ::recv(m_fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return std::nullopt;
        }
        if (got > 0) {
            m_input.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
}

std::size_t PeerConnection::drain() {
    // Bytes received by readLine but not yet taken as lines count too.
    std::size_t total = m_input.size();
    m_input.clear();
    while (wait(POLLIN)) {
        std::array<char, 65536> chunk;
        const ssize_t got = ::recv(m_fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            break;
        }
        // A recv that was interrupted or found nothing gives -1, which must not lower the count.
        total += static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    }
    return total;
}

void PeerConnection::holdOpen() {
    // Whatever the client sends is read and left unanswered.
    drain();
}

// The listener stays the caller's. The wait for a client is bounded by this connection's deadline,
// while the new connection gets a full time limit of its own.
std::unique_ptr<PeerConnection> PeerConnection::acceptFrom(int listener) {
    while (!m_stopping.load() && Clock::now() < m_deadline) {
        pollfd entry{listener, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(kSlice.count())) <= 0) {
            continue;
        }
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            return std::make_unique<PeerConnection>(fd, m_stopping);
        }
    }
    return nullptr;
}

std::unique_ptr<PeerConnection> PeerConnection::connectTo(const sockaddr_in& address) {
    // Tests talk to loopback only, whatever address a client names.
    if ((ntohl(address.sin_addr.s_addr) >> 24) != 127) {
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PeerConnection>(fd, m_stopping);
}

void PeerConnection::pause(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    while (!m_stopping.load() && Clock::now() < end) {
        // A pause of 120 ms sleeps about 50, 50 and 20 ms. Should the end pass between the check
        // and here, the negative duration returns at once.
        std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, end - Clock::now()));
    }
}

LoopbackPeer::LoopbackPeer(const std::string& address, std::uint16_t port, Script script)
    : m_script(std::move(script)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound = loopbackAddress(address, port);
    socklen_t length = sizeof bound;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&bound), length) != 0 ||
        ::listen(m_listener, kMaxConnections) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        // No thread has been started and the port is still 0, which tells the caller; the
        // destructor closes the listener if there is one.
        return;
    }
    m_port = ntohs(bound.sin_port);
    // Started last, because the loop uses the listener from its first step.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

LoopbackPeer::~LoopbackPeer() {
    // The order matters: the flag ends all loops, the acceptor is joined before its list of
    // threads is walked, as it may still be adding one, and the listener is closed once nobody
    // polls it.
    m_stopping = true;
    if (m_acceptor.joinable()) {
        m_acceptor.join();
    }
    for (auto& thread : m_threads) {
        thread.join();
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

void LoopbackPeer::acceptLoop() {
    // After the last allowed connection the acceptor ends; further clients are never given a
    // script.
    while (!m_stopping.load() && m_accepted.load() < kMaxConnections) {
        pollfd entry{m_listener, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(kSlice.count())) <= 0) {
            continue;
        }
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ++m_accepted;
        // The descriptor is captured by value, as the loop moves on to the next one. All threads
        // call the same script object, so whatever it captures is shared between connections. The
        // socket closes when the script returns.
        m_threads.emplace_back([this, fd] {
            PeerConnection connection(fd, m_stopping);
            m_script(connection);
        });
    }
}

}  // namespace rx5::test
