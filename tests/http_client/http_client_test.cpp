/*
 * Calls the HTTP client over real loopback sockets, against a simulated device in the same process
 * and once against Python's own HTTP server, and checks the result code, the reported length and
 * the caller's buffer. The fixture starts a device; a test sets its faults or a route before the
 * call, because they shape the reply, and afterwards compares the outcome with the requests and
 * replies the device recorded. The current directory and the descriptor limit belong to the whole
 * process: a successful call moves the first, and one test lowers the second, so tests that depend
 * on either set it up themselves.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "devsim/http_device.h"
#include "exchange_call.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/temp_folder.h"

namespace {

using rx5::test::callHttp;
using rx5::test::CallOutcome;
using rx5::test::freeTcpPort;
using rx5::test::getRequest;
using rx5::test::kUntouchedLength;
using rx5::test::TempFolder;
namespace fs = std::filesystem;

constexpr const char* kLoopback = "127.0.0.1";

// Makes a folder the current directory for one test and puts the previous one back.
class CurrentDirectory final {
public:
    // The old path is read in the initializer list, before the body changes the directory; read
    // any later, it would already be the new folder.
    explicit CurrentDirectory(const fs::path& folder) : m_previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentDirectory() {
        // The overload taking an error_code is used because a destructor must not throw, for
        // example when the previous folder is gone by now.
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
    }
    // A copy would put the directory back a second time, at a moment nobody expects.
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path m_previous;
};

// Debian's own HTTP server serving one folder on loopback at a port the system chose, stopped
// with the object. Its request log goes to the test's standard error.
class PythonHttpServer final {
public:
    // Port 0 makes the system pick a free port, so the number is only known from the server's
    // output. Python buffers its output in blocks when it goes to a pipe; PYTHONUNBUFFERED makes
    // the start line arrive at once instead of after the ten-second wait.
    explicit PythonHttpServer(const fs::path& folder)
        : m_process("/usr/bin/python3",
                    {"-m", "http.server", "0", "--bind", kLoopback, "--directory", folder.string()},
                    {.environment = {"PYTHONUNBUFFERED=1"}, .passError = true}) {
        // "Serving HTTP on 127.0.0.1 port 43205 (http://127.0.0.1:43205/) ...", printed once it
        // listens.
        const auto line = m_process.readLine(std::chrono::seconds(10));
        // The spaces in the pattern tie the digits to the word "port": the line quoted above gives
        // 43205. Without a line, or without a match, m_port keeps its 0.
        std::smatch match;
        if (line && std::regex_search(*line, match, std::regex(" port ([0-9]+) "))) {
            m_port = static_cast<std::uint16_t>(std::stoi(match[1].str()));
        }
    }

    // 0 when the server did not start.
    std::uint16_t port() const { return m_port; }

private:
    rx5::test::ChildProcess m_process;
    std::uint16_t m_port = 0;
};

// GoogleTest builds a new fixture object for each test, so the device starts with default faults
// and empty records, and one test's requests never show up in another's counts.
class HttpClientTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a device that
    // is not listening.
    void SetUp() override { ASSERT_TRUE(m_device.listening()) << m_device.errorText(); }

    CallOutcome get(std::uint16_t timeout = 5) {
        return callHttp(kLoopback, m_device.port(), getRequest("/B/vyxparamRX5.txt"), timeout);
    }

    // The reply the device sent last; a successful call returns exactly these bytes.
    std::string lastReply() const {
        // The empty check matters because back() on an empty vector is undefined; with no reply
        // recorded, the comparison in the test simply fails.
        const auto replies = m_device.replies();
        return replies.empty() ? std::string() : replies.back();
    }

    // Starts from default faults and replaces the whole set, so a second call does not add to the
    // first: whatever the edit leaves alone goes back to its default.
    template <typename Edit>
    void setFaults(Edit edit) {
        devsim::HttpFaults faults;
        edit(faults);
        m_device.setFaults(faults);
    }

    // For calls that got past the argument checks: the length has been set to 0. A rejected
    // argument leaves kUntouchedLength in place instead, which is how the tests tell the two kinds
    // of failure apart.
    void expectFailureLeavesBufferAlone(const CallOutcome& outcome) {
        EXPECT_EQ(outcome.responseLength, 0);
        EXPECT_TRUE(outcome.bufferUnwritten);
    }

    devsim::HttpDevice m_device;
};

// A loopback host written as a name with leading zeros: the resolver reads it as 127.0.0.1
// without asking any name server, so even a wrong acceptance stays on this machine.
std::string paddedLoopbackHost(std::size_t length) {
    // The head has 8 characters, so a length of 128 gives 8 + 119 zeros + the final "1". The
    // length must be at least 9, otherwise the unsigned subtraction wraps round.
    const std::string head = "127.0.0.";
    return head + std::string(length - head.size() - 1, '0') + "1";
}

// Each row spoils one argument and keeps the others acceptable, so a rejection can only come from
// that one.
struct RejectedCase {
    const char* name;
    std::optional<std::string> host;  // nullopt: null pointer
    bool zeroPort;
    bool nullRequest;
    std::uint16_t requestLength;
    bool nullResponse;
    std::uint16_t timeout;
};

class HttpClientArgumentTest : public HttpClientTest,
                               public ::testing::WithParamInterface<RejectedCase> {};

// The checks have to come before any side effect: no connection that brings a request to the
// device, no write to the length, and no change of the current directory, which a successful call
// does make.
TEST_P(HttpClientArgumentTest, ReturnsMinus1AndTouchesNothing) {
    const RejectedCase& call = GetParam();
    TempFolder folder;
    // Declared after the TempFolder, so it is destroyed first and the process has left the folder
    // by the time the TempFolder goes.
    const CurrentDirectory inFolder(folder.path());
    // Longer than the largest length in the table, so even the row of 10241 bytes describes memory
    // that really exists, should the call wrongly accept it.
    const std::string request = getRequest("/") + std::string(10241, 'x');
    std::array<char, 10240> buffer;
    buffer.fill(rx5::test::kUnwritten);
    // Keeps the characters alive for c_str() below. A null host and an empty host are different
    // cases: nullopt is passed as a null pointer, "" as a pointer to an empty string.
    const std::string host = call.host.value_or("");
    std::uint16_t responseLength = kUntouchedLength;

    const int result = VyxHttpClient_Com(
        call.host ? host.c_str() : nullptr, call.zeroPort ? std::uint16_t{0} : m_device.port(),
        call.nullRequest ? nullptr : request.data(), call.requestLength,
        call.nullResponse ? nullptr : buffer.data(), responseLength, call.timeout);

    EXPECT_EQ(result, vyx_http::kParameterError);
    EXPECT_EQ(responseLength, kUntouchedLength);
    EXPECT_EQ(fs::current_path(), folder.path());
    EXPECT_TRUE(m_device.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, HttpClientArgumentTest,
    ::testing::Values(RejectedCase{"EmptyHost", "", false, false, 40, false, 5},
                      RejectedCase{"NullHost", std::nullopt, false, false, 40, false, 5},
                      RejectedCase{"PortZero", kLoopback, true, false, 40, false, 5},
                      RejectedCase{"NullRequest", kLoopback, false, true, 40, false, 5},
                      RejectedCase{"RequestOf10241Bytes", kLoopback, false, false, 10241, false, 5},
                      RejectedCase{"TimeoutOf21", kLoopback, false, false, 40, false, 21},
                      RejectedCase{"HostOf128Characters", paddedLoopbackHost(128), false, false, 40,
                                   false, 5},
                      RejectedCase{"NullResponse", kLoopback, false, false, 40, true, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest host that passes; one character more is the HostOf128Characters row above.
TEST_F(HttpClientTest, HostOf127CharactersIsAccepted) {
    const auto outcome =
        callHttp(paddedLoopbackHost(127).c_str(), m_device.port(), getRequest("/"), 5);
    EXPECT_EQ(outcome.result, vyx_http::kOk);
    EXPECT_EQ(outcome.response, lastReply());
}

TEST_F(HttpClientTest, HostNameGoesThroughTheResolver) {
    const auto outcome = callHttp("localhost", m_device.port(), getRequest("/"), 5);
    EXPECT_EQ(outcome.result, vyx_http::kOk);
    EXPECT_EQ(outcome.response, lastReply());
}

TEST_F(HttpClientTest, WholeResponseIsReturnedWithItsExactLength) {
    m_device.setRoute("GET", "/B/vyxparamRX5.txt", [](const devsim::HttpRequest&) {
        devsim::HttpReply reply;
        reply.headers = {{"Content-Type", "text/plain"}, {"Connection", "close"}};
        reply.body = "ip_addr_self=192.168.0.200\r\nsubnet_mask=255.255.255.0\r\n";
        return reply;
    });
    const auto outcome = get();
    const std::string reply = lastReply();
    ASSERT_EQ(outcome.result, vyx_http::kOk);
    EXPECT_EQ(outcome.responseLength, reply.size());
    EXPECT_EQ(outcome.response, reply);
    // A GET without a body is all head, so this compares the complete request as it arrived.
    EXPECT_EQ(m_device.requests().at(0).head, getRequest("/B/vyxparamRX5.txt"));
}

struct StatusLineCase {
    const char* name;
    std::string rawStatusLine;  // the first bytes of the reply, up to the headers
    int expected;
};

// A status line of exactly `length` bytes holding code 200 and ending in "OK".
std::string statusLineOf(std::size_t length) {
    // The line end is not counted in the length: 128 gives 13 characters of head, 113 fillers and
    // "OK", then two more bytes for "\r\n".
    const std::string head = "HTTP/1.1 200 ";
    return head + std::string(length - head.size() - 2, 'x') + "OK\r\n";
}

class HttpClientStatusLineTest : public HttpClientTest,
                                 public ::testing::WithParamInterface<StatusLineCase> {};

TEST_P(HttpClientStatusLineTest, DecidesTheResult) {
    const StatusLineCase& line = GetParam();
    // Capturing the row by reference is enough, since setFaults runs the edit before it returns.
    setFaults([&line](devsim::HttpFaults& faults) { faults.rawStatusLine = line.rawStatusLine; });
    const auto outcome = get();
    EXPECT_EQ(outcome.result, line.expected);
    if (line.expected == vyx_http::kOk) {
        EXPECT_EQ(outcome.response, lastReply());
    } else {
        expectFailureLeavesBufferAlone(outcome);
    }
}

// "OK" and "ok" pass but mixed case does not, so the comparison is not simply case-insensitive. In
// LineFeedOnly the filler puts 159 bytes (16 + 12 + 10 + 120 + 1) ahead of whatever follows, so a
// "\r\n" further on lies beyond the 128 bytes a status line may have.
INSTANTIATE_TEST_SUITE_P(
    Responses, HttpClientStatusLineTest,
    ::testing::Values(
        StatusLineCase{"Http11Ok", "HTTP/1.1 200 OK\r\n", vyx_http::kOk},
        StatusLineCase{"Http10Ok", "HTTP/1.0 200 OK\r\n", vyx_http::kOk},
        StatusLineCase{"LowerCaseOk", "HTTP/1.1 200 ok\r\n", vyx_http::kOk},
        StatusLineCase{"MixedCaseOk", "HTTP/1.1 200 Ok\r\n", vyx_http::kResponseError},
        StatusLineCase{"MixedCaseoK", "HTTP/1.1 200 oK\r\n", vyx_http::kResponseError},
        StatusLineCase{"NotFound", "HTTP/1.1 404 Not Found\r\n", vyx_http::kResponseError},
        StatusLineCase{"OtherCodeOk", "HTTP/1.1 201 OK\r\n", vyx_http::kResponseError},
        StatusLineCase{"EmptyStatusLine", "\r\n", vyx_http::kResponseError},
        StatusLineCase{"LineFeedOnly",
                       "HTTP/1.1 200 OK\nServer: rx5\nX-Filler: " + std::string(120, 'f') + "\n",
                       vyx_http::kResponseError},
        StatusLineCase{"StatusLineOf128Bytes", statusLineOf(128), vyx_http::kOk},
        StatusLineCase{"StatusLineOf129Bytes", statusLineOf(129), vyx_http::kResponseError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, EmptyRequestSendsNothingAndWaitsForTheTimeout) {
    // The view over "" has length 0 but a pointer that is not null. A default-made view would pass
    // null and end up as the NullRequest case, with a parameter error.
    const auto outcome = callHttp(kLoopback, m_device.port(), std::string_view("", 0), 1);
    EXPECT_EQ(outcome.result, vyx_http::kResponseError);
    expectFailureLeavesBufferAlone(outcome);
    EXPECT_TRUE(m_device.requests().empty());
}

// There is no close to mark the end of the reply, so the timer ends the call, and what has arrived
// by then still counts as a success.
TEST_F(HttpClientTest, DeviceKeepingTheConnectionOpenStillSucceedsAtTheTimeout) {
    setFaults([](devsim::HttpFaults& faults) { faults.keepOpen = true; });
    const auto outcome = get(1);
    EXPECT_EQ(outcome.result, vyx_http::kOk);
    EXPECT_EQ(outcome.response, lastReply());
}

TEST_F(HttpClientTest, SilentDeviceGivesResponseError) {
    setFaults([](devsim::HttpFaults& faults) { faults.silent = true; });
    const auto outcome = get(1);
    EXPECT_EQ(outcome.result, vyx_http::kResponseError);
    expectFailureLeavesBufferAlone(outcome);
    // The request did arrive, unlike in the empty-request test, which gets the same result code.
    EXPECT_EQ(m_device.requests().size(), 1U);
}

TEST_F(HttpClientTest, TimeoutZeroEndsAtOnceAfterConnecting) {
    // The silent device keeps the connection open: only the timer can end this call.
    setFaults([](devsim::HttpFaults& faults) { faults.silent = true; });
    const auto outcome = get(0);
    EXPECT_EQ(outcome.result, vyx_http::kResponseError);
    expectFailureLeavesBufferAlone(outcome);
}

TEST_F(HttpClientTest, CloseWithoutReplyGivesResponseError) {
    setFaults([](devsim::HttpFaults& faults) { faults.closeWithoutReply = true; });
    const auto outcome = get();
    EXPECT_EQ(outcome.result, vyx_http::kResponseError);
    expectFailureLeavesBufferAlone(outcome);
}

// A reset is a failed read and has its own code; the orderly close in the test above is merely a
// response without a status line.
TEST_F(HttpClientTest, ResetConnectionGivesReceptionError) {
    setFaults([](devsim::HttpFaults& faults) { faults.resetWithoutReply = true; });
    const auto outcome = get();
    EXPECT_EQ(outcome.result, vyx_http::kReceiveError);
    expectFailureLeavesBufferAlone(outcome);
}

TEST_F(HttpClientTest, NothingListeningGivesConnectionError) {
    const auto outcome = callHttp(kLoopback, freeTcpPort(), getRequest("/"), 5);
    EXPECT_EQ(outcome.result, vyx_http::kConnectionError);
    expectFailureLeavesBufferAlone(outcome);
}

// A body of 300 bytes in pieces of 7 takes at least 43 sends. At 2 ms apart they stay far below
// the five-second time-out, so the call ends with the device's close.
TEST_F(HttpClientTest, SlowPiecesAreAssembled) {
    setFaults([](devsim::HttpFaults& faults) {
        faults.bodySize = 300;
        faults.pieceSize = 7;
        faults.pieceDelay = std::chrono::milliseconds(2);
    });
    const auto outcome = get();
    EXPECT_EQ(outcome.result, vyx_http::kOk);
    EXPECT_EQ(outcome.response, lastReply());
}

TEST_F(HttpClientTest, ResponseOverTheLimitKeepsItsStartInOnePiece) {
    // Pieces of 4000 bytes, far enough apart to arrive as one read each: the third would pass
    // 10239 bytes and is dropped whole; the short last one would fit after the first two, but
    // was never adjacent to them and is dropped as well.
    constexpr std::size_t kPiece = 4000;
    setFaults([](devsim::HttpFaults& faults) {
        faults.bodySize = 3 * kPiece;
        faults.pieceSize = kPiece;
        faults.pieceDelay = std::chrono::milliseconds(150);
    });
    const auto outcome = get();
    const std::string reply = lastReply();
    // Confirms the premise of the test: between 12000 and 16000 bytes means three full pieces and
    // a short fourth. The first two make the 8000 bytes expected below; a third would make 12000.
    ASSERT_GT(reply.size(), 3 * kPiece);
    ASSERT_LT(reply.size(), 4 * kPiece);
    const std::string expected = reply.substr(0, 2 * kPiece);
    EXPECT_EQ(outcome.result, vyx_http::kOk);
    EXPECT_EQ(outcome.responseLength, expected.size());
    EXPECT_EQ(outcome.response, expected);
}

TEST_F(HttpClientTest, RequestOfFullLengthArrivesWhole) {
    const std::string headStart =
        "POST /Setting/NetSet.wcr HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: ";
    // The body length has five digits, then the empty line follows.
    const std::size_t bodyLength = vyx_http::kMaxRequestLength - headStart.size() - 9;
    const std::string request =
        headStart + std::to_string(bodyLength) + "\r\n\r\n" + std::string(bodyLength, 'v');
    ASSERT_EQ(request.size(), vyx_http::kMaxRequestLength);
    m_device.setRoute("POST", "/Setting/NetSet.wcr",
                      [](const devsim::HttpRequest&) { return devsim::HttpReply{}; });

    const auto outcome = callHttp(kLoopback, m_device.port(), request, 5);

    EXPECT_EQ(outcome.result, vyx_http::kOk);
    const auto requests = m_device.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/Setting/NetSet.wcr");
    // The device splits the request at the empty line; joined again, the two parts must equal what
    // was sent, byte for byte.
    EXPECT_EQ(requests[0].head + requests[0].body, request);
}

TEST_F(HttpClientTest, CallMakesTheLibraryFolderTheCurrentDirectory) {
    TempFolder folder;
    // Starting in another folder is needed: an earlier call in this process may already have moved
    // to the library folder, and the test would then pass without any change.
    const CurrentDirectory inFolder(folder.path());
    const auto outcome = get();
    EXPECT_EQ(outcome.result, vyx_http::kOk);
    // equivalent() compares the folders themselves, not their spelling, so a symbolic link in
    // either path does no harm.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), VYX_HTTP_CLIENT_DIR))
        << fs::current_path() << " is not " << VYX_HTTP_CLIENT_DIR;
}

TEST_F(HttpClientTest, EventLoopThatCannotBeSetUpGivesMinus10) {
#ifdef RX5_UNDEFINED_SANITIZER
    GTEST_SKIP() << "the undefined-behaviour checker needs free descriptors to check types";
#endif
    // With every descriptor number below the limit in use, the loop cannot be created. A thread
    // sets up its loop at its first call and keeps it, so the call runs on a new thread.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // open() returns the lowest free number, so all numbers below it are taken. If it returns 9, a
    // limit of 9 allows only 0 to 8, and no further descriptor can be opened.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit lowered = saved;
    // Only the soft limit goes down; the hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    CallOutcome outcome;
    std::thread([&] { outcome = get(); }).join();

    // Put back right after the join and ahead of the expectations, since the limit holds for the
    // whole process and later tests need descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(outcome.result, vyx_http::kInternalError);
    // The length is 0 here, so it was set before the event loop failed; a failure to create the
    // thread's record leaves it untouched.
    expectFailureLeavesBufferAlone(outcome);
}

TEST(HttpClientRealPeerTest, PythonHttpServerGivesTheWholeFile) {
    TempFolder folder;
    std::string content;
    for (int line = 0; line < 120; ++line) {
        content += "key_" + std::to_string(line) + "=value of line " + std::to_string(line) + "\n";
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server starts. The 120 lines make 2900 bytes, so the reply fits well within
    // the response limit.
    std::ofstream(folder.path() / "vyxparamRX5.txt", std::ios::binary) << content;
    const PythonHttpServer server(folder.path());
    ASSERT_NE(server.port(), 0);

    const auto outcome = callHttp(kLoopback, server.port(), getRequest("/vyxparamRX5.txt"), 10);

    ASSERT_EQ(outcome.result, vyx_http::kOk);
    // Python's server answers with HTTP/1.0 by default, even to an HTTP/1.1 request, and then
    // closes the connection.
    EXPECT_TRUE(outcome.response.starts_with("HTTP/1.0 200 OK\r\n")) << outcome.response;
    const auto headEnd = outcome.response.find("\r\n\r\n");
    // Has to stop the test on failure: npos + 4 wraps round to 3, and the comparison below would
    // run on a meaningless part of the response.
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_EQ(outcome.response.substr(headEnd + 4), content);
    // The line end is part of the search text, so a longer number that merely starts with the same
    // digits does not match.
    EXPECT_NE(outcome.response.find("Content-Length: " + std::to_string(content.size()) + "\r\n"),
              std::string::npos);
}

}  // namespace
