// The program rx5-devsim started as a process, the way scripts and end-to-end tests use it.

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>

#include "tests/support/child_process.h"
#include "udp_test_client.h"

namespace rx5::test {
namespace {

// Upper bound for a wait on the program's first lines, here and below, so a program that hangs
// fails the test instead of blocking it.
constexpr auto kStartTimeout = 10000ms;
constexpr auto kExitTimeout = 10000ms;

using rx5::test::ChildProcess;

// rx5-devsim with the arguments; stopped by the destructor if a test leaves it running.
ChildProcess devsim(const std::vector<std::string>& args) {
    return ChildProcess(RX5_DEVSIM_PATH, args);
}

// What the program wrote to standard error or output and no test read yet, once it closed them
// (after exit).
std::string errorText(ChildProcess& program) {
    // The text is taken once both streams have ended, so a message still on its way through the
    // pipe is not missed.
    program.readToEnd(kExitTimeout);
    return program.takeError();
}
std::string restOfOutput(ChildProcess& program) {
    program.readToEnd(kExitTimeout);
    return program.takeOutput();
}

TEST(DevsimProgramTest, ReportsItsPortAndAnswersASearch) {
    // Port 0 lets the system pick a free port, so the test does not collide with other programs;
    // the first output line is then how it learns the number. The duration bounds the run if the
    // program is left alone.
    auto program = devsim({"--udp-port", "0", "--devices", "2", "--duration", "5"});
    ASSERT_TRUE(program.started());
    const auto first = program.readLine(kStartTimeout);
    ASSERT_TRUE(first);
    std::smatch match;
    const std::regex firstLine(R"(rx5-devsim: listening on udp port (\d+) \(2 devices\))");
    ASSERT_TRUE(std::regex_match(*first, match, firstLine)) << *first;
    // A line ending in "port 50123 (2 devices)" gives "50123" here. The match points into the
    // string held by first, which therefore has to stay alive and unchanged until this is read.
    const auto port = static_cast<std::uint16_t>(std::stoi(match[1].str()));
    ASSERT_NE(port, 0);

    std::vector<std::string> deviceLines;
    for (int i = 0; i < 2; ++i) {
        // One line per device follows the port line; they are kept in printed order so that line i
        // can be compared with reply i.
        const auto line = program.readLine(kStartTimeout);
        ASSERT_TRUE(line);
        EXPECT_TRUE(std::regex_match(
            *line,
            std::regex(R"(  ([0-9a-f]{2}-){5}[0-9a-f]{2} \d+\.\d+\.\d+\.\d+ \d+\.\d+\.\d+\.\d+)")))
            << *line;
        deviceLines.push_back(*line);
    }

    UdpTestClient client;
    // A single request to the loopback broadcast address has to draw one reply from each of the
    // two devices.
    ASSERT_TRUE(client.send(loopbackBroadcast(port), searchRequest()));
    const auto replies = client.receiveCount(2, 3000ms, 300ms);
    ASSERT_EQ(replies.size(), 2u);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const auto& r = replies[i].data;
        // Fatal on purpose of safety for the reads below, which index the reply up to byte 19.
        ASSERT_EQ(r.size(), 128u);
        EXPECT_EQ(r[0], 0x05);
        EXPECT_EQ(r[2], 0x10);
        EXPECT_EQ(r[3], 0x01);
        // The printed MAC and IP are those of the reply.
        char expected[64];
        // Bytes 4 to 9 of a reply hold the MAC and bytes 16 to 19 the IP address. The longest text
        // is 2 + 17 + 1 + 15 = 35 characters plus the terminator, which fits the 64 bytes.
        std::snprintf(expected, sizeof expected, "  %02x-%02x-%02x-%02x-%02x-%02x %d.%d.%d.%d",
                      r[4], r[5], r[6], r[7], r[8], r[9], r[16], r[17], r[18], r[19]);
        // rfind with position 0 matches at the start of the line only, so the rest of the line, a
        // second address, is left out of the comparison.
        EXPECT_EQ(deviceLines[i].rfind(expected, 0), 0u) << deviceLines[i];
    }

    // SIGTERM ends it cleanly, well before --duration would.
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
}

TEST(DevsimProgramTest, EndsOnItsOwnAfterTheDuration) {
    // The duration takes fractions of a second. No signal is sent in this test, so the program has
    // to reach its exit by itself.
    auto program = devsim({"--udp-port", "0", "--devices", "1", "--duration", "0.3"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.readLine(kStartTimeout));
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
}

TEST(DevsimProgramTest, SigintEndsItCleanly) {
    auto program = devsim({"--udp-port", "0"});
    ASSERT_TRUE(program.started());
    // The signal waits for this line: a SIGINT that arrived before the program had set up its
    // handling would kill it by default action, and there would be no exit status 0.
    const auto first = program.readLine(kStartTimeout);
    ASSERT_TRUE(first);
    // Without --devices the program simulates three.
    EXPECT_NE(first->find("(3 devices)"), std::string::npos) << *first;
    program.signal(SIGINT);
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
}

TEST(DevsimProgramTest, UsageErrorExitsWith2AndSaysWhy) {
    auto program = devsim({"--udp-port", "0", "--no-such-option"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 2);
    // The message has to name the option that was not understood, not just report a failure.
    EXPECT_NE(errorText(program).find("--no-such-option"), std::string::npos);
    EXPECT_EQ(restOfOutput(program), "");
}

TEST(DevsimProgramTest, RefusesAnAddressOutsideLoopback) {
    auto program = devsim({"--udp-port", "0", "--address", "192.168.1.10"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 2);
    // The refusal points to the option that lifts the restriction.
    EXPECT_NE(errorText(program).find("--allow-any-address"), std::string::npos);
}

TEST(DevsimProgramTest, HelpPrintsUsage) {
    auto program = devsim({"--help"});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(kExitTimeout), 0);
    // Asked-for help goes to standard output with status 0, while a usage error goes to standard
    // error with status 2.
    EXPECT_EQ(restOfOutput(program).rfind("Usage: rx5-devsim", 0), 0u);
}

TEST(DevsimProgramTest, BusyPortFailsWithStatus1) {
    asio::io_context io;
    // Binding to port 0 reserves a port chosen by the system for as long as holder lives, so it
    // must stay in scope until the program has tried to bind the same number and failed.
    asio::ip::udp::socket holder(io, asio::ip::udp::endpoint(asio::ip::udp::v4(), 0));
    const auto port = std::to_string(holder.local_endpoint().port());
    auto program = devsim({"--udp-port", port});
    ASSERT_TRUE(program.started());
    // Status 1 tells a failure at run time from a bad command line, which gives 2.
    EXPECT_EQ(program.waitExit(kExitTimeout), 1);
    EXPECT_NE(errorText(program).find(port), std::string::npos);
    EXPECT_EQ(restOfOutput(program), "");
}

}  // namespace
}  // namespace rx5::test
