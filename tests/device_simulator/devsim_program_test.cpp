// The program rx5-devsim started as a process, the way scripts and end-to-end tests use it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "udp_test_client.h"

extern char** environ;

namespace rx5::test {
namespace {

constexpr auto kStartTimeout = 10000ms;
constexpr auto kExitTimeout = 10000ms;

// A child process with its standard output and error read through pipes; killed if a test
// leaves it running.
class Program final {
public:
    explicit Program(const std::vector<std::string>& args) {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<std::string> argv0 = {RX5_DEVSIM_PATH};
        argv0.insert(argv0.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argv0) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, RX5_DEVSIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }

    ~Program() {
        if (m_pid > 0 && !m_exit) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) {
            ::close(m_out);
        }
        if (m_err >= 0) {
            ::close(m_err);
        }
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return m_pid > 0; }

    // One line of standard output without its newline; empty when none comes in time.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (const auto nl = m_outText.find('\n'); nl != std::string::npos) {
                auto line = m_outText.substr(0, nl);
                m_outText.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(m_out, m_outText, left)) {
                return std::nullopt;
            }
        }
    }

    // The exit status once the process has ended, or empty when it is still running.
    std::optional<int> waitExit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_exit) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(10ms);
        }
        return m_exit;
    }

    void signal(int number) const { ::kill(m_pid, number); }

    // Everything the process wrote to standard error, read until it closes (after exit).
    std::string errorText() {
        while (readSome(m_err, m_errText, 2000ms)) {
        }
        return m_errText;
    }

    std::string restOfOutput() {
        while (readSome(m_out, m_outText, 2000ms)) {
        }
        return m_outText;
    }

private:
    static bool readSome(int fd, std::string& into, std::chrono::milliseconds timeout) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        char buffer[4096];
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outText;
    std::string m_errText;
    std::optional<int> m_exit;
};

TEST(DevsimProgramTest, ReportsItsPortAndAnswersASearch) {
    Program program({"--udp-port", "0", "--devices", "2", "--duration", "5"});
    ASSERT_TRUE(program.started());
    const auto first = program.readLine(kStartTimeout);
    ASSERT_TRUE(first);
    std::smatch match;
    const std::regex firstLine(R"(rx5-devsim: listening on udp port (\d+) \(2 devices\))");
    ASSERT_TRUE(std::regex_match(*first, match, firstLine)) << *first;
    const auto port = static_cast<std::uint16_t>(std::stoi(match[1].str()));
    ASSERT_NE(port, 0);

    std::vector<std::string> deviceLines;
    for (int i = 0; i < 2; ++i) {
        const auto line = program.readLine(kStartTimeout);
        ASSERT_TRUE(line);
        EXPECT_TRUE(std::regex_match(
            *line,
            std::regex(R"(  ([0-9a-f]{2}-){5}[0-9a-f]{2} \d+\.\d+\.\d+\.\d+ \d+\.\d+\.\d+\.\d+)")))
            << *line;
        deviceLines.push_back(*line);
    }

    UdpTestClient client;
    ASSERT_TRUE(client.send(loopbackBroadcast(port), searchRequest()));
    const auto replies = client.receiveCount(2, 3000ms, 300ms);
    ASSERT_EQ(replies.size(), 2u);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const auto& r = replies[i].data;
        ASSERT_EQ(r.size(), 128u);
        EXPECT_EQ(r[0], 0x05);
        EXPECT_EQ(r[2], 0x10);
        EXPECT_EQ(r[3], 0x01);
        // The printed MAC and IP are those of the reply.
        char expected[64];
        std::snprintf(expected, sizeof expected, "  %02x-%02x-%02x-%02x-%02x-%02x %d.%d.%d.%d",
                      r[4], r[5], r[6], r[7], r[8], r[9], r[16], r[17], r[18], r[19]);
        EXPECT_EQ(deviceLines[i].rfind(expected, 0), 0u) << deviceLines[i];
    }

    // SIGTERM ends it cleanly, well before --duration would.
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
}

TEST(DevsimProgramTest, EndsOnItsOwnAfterTheDuration) {
    Program program({"--udp-port", "0", "--devices", "1", "--duration", "0.3"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.readLine(kStartTimeout));
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
}

TEST(DevsimProgramTest, SigintEndsItCleanly) {
    Program program({"--udp-port", "0"});
    ASSERT_TRUE(program.started());
    const auto first = program.readLine(kStartTimeout);
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("(3 devices)"), std::string::npos) << *first;
    program.signal(SIGINT);
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
}

TEST(DevsimProgramTest, UsageErrorExitsWith2AndSaysWhy) {
    Program program({"--udp-port", "0", "--no-such-option"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 2);
    EXPECT_NE(program.errorText().find("--no-such-option"), std::string::npos);
    EXPECT_EQ(program.restOfOutput(), "");
}

TEST(DevsimProgramTest, RefusesAnAddressOutsideLoopback) {
    Program program({"--udp-port", "0", "--address", "192.168.1.10"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 2);
    EXPECT_NE(program.errorText().find("--allow-any-address"), std::string::npos);
}

TEST(DevsimProgramTest, HelpPrintsUsage) {
    Program program({"--help"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
    EXPECT_EQ(program.restOfOutput().rfind("Usage: rx5-devsim", 0), 0u);
}

TEST(DevsimProgramTest, BusyPortFailsWithStatus1) {
    asio::io_context io;
    asio::ip::udp::socket holder(io, asio::ip::udp::endpoint(asio::ip::udp::v4(), 0));
    const auto port = std::to_string(holder.local_endpoint().port());
    Program program({"--udp-port", port});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 1);
    EXPECT_NE(program.errorText().find(port), std::string::npos);
    EXPECT_EQ(program.restOfOutput(), "");
}

}  // namespace
}  // namespace rx5::test
