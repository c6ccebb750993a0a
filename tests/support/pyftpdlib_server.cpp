/*
 * Runs the FTP server as a child process and turns its start into either a usable port or an error
 * text. The constructor hands the options over as arguments, reads the port from the child's
 * output, then tries connections until one succeeds. m_port is set only after that success, so it
 * stays 0 on every failing path.
 */
#include "tests/support/pyftpdlib_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <thread>

namespace rx5::test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Python needs a moment to import the server; a loaded machine more.
constexpr auto kStartLimit = 20s;
constexpr auto kPollStep = 20ms;

bool accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

// The server's log goes to the test's own standard error: nobody reads it here.
PyftpdlibServer::PyftpdlibServer(const PyftpdlibOptions& options)
    : m_process("/usr/bin/python3",
                {RX5_PYFTPDLIB_SCRIPT, "--root", options.root.string(), "--user", options.user,
                 "--password", options.password, "--read-limit", std::to_string(options.readLimit),
                 "--write-limit", std::to_string(options.writeLimit)},
                {.environment = {}, .passError = true}) {
    if (!m_process.started()) {
        m_error = m_process.error();
        return;
    }
    // The first line the server prints is its port.
    const auto deadline = Clock::now() + kStartLimit;
    // The deadline is taken before this read, so both waits share one limit: a port reported after
    // 15 s leaves 5 s for the connection attempts.
    const std::optional<std::string> line = m_process.readLine(kStartLimit);
    unsigned port = 0;
    // The upper bound matters because of the cast below: 70000 parses well as unsigned, but would
    // become port 4464 in 16 bits.
    if (!line ||
        std::from_chars(line->data(), line->data() + line->size(), port).ec != std::errc() ||
        port == 0 || port > 65535) {
        m_error = "pyftpdlib did not report its port";
        return;
    }
    while (Clock::now() < deadline) {
        if (accepts(static_cast<std::uint16_t>(port))) {
            m_port = static_cast<std::uint16_t>(port);
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    m_error = "pyftpdlib does not accept connections";
}

}  // namespace rx5::test
