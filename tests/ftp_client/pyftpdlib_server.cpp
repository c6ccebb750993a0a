/*
 * Runs a pyftpdlib server as a child process for the life of an object, and gives tests temporary
 * folders and a cache folder of their own. The constructor spawns Python with its stdout on a
 * pipe, reads the port from the first line printed, then connects until the server answers. A
 * failure on the way leaves the port at 0 and an error text. The destructor ends and reaps the
 * child.
 */
#include "tests/ftp_client/pyftpdlib_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace ovftp::test {

namespace {

using namespace std::chrono_literals;

// Python needs a moment to import the server; a loaded machine more.
constexpr auto kStartLimit = 20s;
constexpr auto kStopLimit = 3s;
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

// The first line the server prints: its port.
std::string readFirstLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        // The time left is worked out anew on each pass, so output that arrives in pieces still
        // shares one deadline. It must be checked before poll, which takes a negative timeout as
        // no limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char chunk[64];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // 0 means the pipe's write side is closed, as when the child exits early; the text read so
        // far, perhaps none, is returned.
        if (got <= 0) {
            break;
        }
        line.append(chunk, static_cast<std::size_t>(got));
    }
    return line;
}

}  // namespace

TempFolder::TempFolder() {
    // mkdtemp writes the chosen name over the six X in place, so the pattern must be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ovftp-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

PrivateCacheHome::PrivateCacheHome() {
    ::setenv("XDG_CACHE_HOME", m_folder.path().c_str(), 1);
}

PrivateCacheHome::~PrivateCacheHome() {
    ::unsetenv("XDG_CACHE_HOME");
}

PyftpdlibServer::PyftpdlibServer(PyftpdlibOptions options) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        m_error = "pipe failed";
        return;
    }
    std::vector<std::string> arguments = {"/usr/bin/python3", OVFTP_PYFTPDLIB_SCRIPT,
                                          "--root",           options.root.string(),
                                          "--user",           options.user,
                                          "--password",       options.password,
                                          "--read-limit",     std::to_string(options.readLimit),
                                          "--write-limit",    std::to_string(options.writeLimit)};
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on stdout does not inherit close-on-exec, so it alone survives into Python.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        // The destructor takes a positive pid as a child to signal, so a failed spawn must not
        // leave one behind.
        m_pid = -1;
        m_error = "cannot start /usr/bin/python3";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    const std::string line = readFirstLine(pipe[0], deadline);
    ::close(pipe[0]);
    // atoi stops at the newline, so "2121\n" gives 2121; an empty line gives 0 and is refused
    // below.
    const int port = std::atoi(line.c_str());
    if (port <= 0 || port > 65535) {
        m_error = "pyftpdlib did not report its port";
        return;
    }
    while (std::chrono::steady_clock::now() < deadline) {
        if (accepts(static_cast<std::uint16_t>(port))) {
            // Set only after a connection succeeded, so a nonzero port means the server is
            // listening.
            m_port = static_cast<std::uint16_t>(port);
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    m_error = "pyftpdlib does not accept connections";
}

PyftpdlibServer::~PyftpdlibServer() {
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG the call returns 0 while the child still runs, and its pid once it is
        // reaped.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

}  // namespace ovftp::test
