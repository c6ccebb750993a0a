// VyxHttpClient against devices that misbehave on purpose or by fault: each call ends within
// its time-out, with a clear result, and never returns bytes that were not received in a row.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "exchange_call.h"
#include "tests/support/loopback_peer.h"

namespace {

using namespace std::chrono_literals;
using rx5::test::callHttp;
using rx5::test::getRequest;
using rx5::test::LoopbackPeer;
using rx5::test::PeerConnection;

constexpr std::uint16_t kTimeoutSeconds = 1;
// Far above the time-out, far below a hang: the call must be back by then.
constexpr auto kCallBound = 10s;
constexpr std::size_t kTenMegabytes = 10 << 20;

const std::string kStatus = "HTTP/1.0 200 OK\r\n\r\n";

struct HostileDevice {
    const char* name;
    // What the device does with the connection.
    void (*script)(PeerConnection&);
    int expected;
    // With result 0: the start of what the device sent, at least as long as a response can be,
    // and how much of it the call must keep at least.
    std::string (*sent)() = nullptr;
    std::size_t minKept = 0;
    friend void PrintTo(const HostileDevice& device, std::ostream* out) { *out << device.name; }
};

constexpr const char* kDigits = "0123456789";

// The status line and the empty line, then digits: the start of every flood below.
std::string statusThenDigits() {
    std::string bytes = kStatus;
    while (bytes.size() <= vyx_http::kMaxResponseLength) {
        bytes += kDigits;
    }
    return bytes;
}

// The bytes of a response made of pieces of one repeated letter each.
std::string piecesOf(std::initializer_list<std::pair<std::size_t, char>> pieces) {
    std::string bytes = kStatus;
    for (const auto& [size, letter] : pieces) {
        bytes.append(size, letter);
    }
    return bytes;
}

// The response of the spliced case: status, 5000 bytes, a pause, 8000, a pause, 100.
std::string splicedResponse() {
    return piecesOf({{5000, 'a'}, {8000, 'b'}, {100, 'c'}});
}

void sendSpliced(PeerConnection& peer) {
    const std::string bytes = splicedResponse();
    peer.readLine();
    const std::size_t first = kStatus.size() + 5000;
    peer.send(std::string_view(bytes).substr(0, first));
    peer.pause(300ms);
    peer.send(std::string_view(bytes).substr(first, 8000));
    peer.pause(300ms);
    peer.send(std::string_view(bytes).substr(first + 8000));
}

const HostileDevice kDevices[] = {
    // The first piece fits whole, the second no longer does; the third would fit again but was
    // never adjacent to the first.
    {"SplicedPieces", sendSpliced, vyx_http::kOk, splicedResponse, kStatus.size() + 5000},
    // The status line comes alone, so the call has kept it before the flood begins (a first
    // read that fills the whole buffer would be dropped, and nothing kept).
    {"TenMegabytesThenClose",
     [](PeerConnection& peer) {
         peer.readLine();
         peer.send(kStatus);
         peer.pause(300ms);
         peer.flood(kDigits, kTenMegabytes);
     },
     vyx_http::kOk, statusThenDigits, kStatus.size()},
    // Sends until the call gives up: the time-out ends it like a close.
    {"EndlessResponse",
     [](PeerConnection& peer) {
         peer.readLine();
         peer.send(kStatus);
         peer.pause(300ms);
         peer.flood(kDigits, std::size_t{1} << 30);
     },
     vyx_http::kOk, statusThenDigits, kStatus.size()},
    {"AcceptsAndNeverAnswers", [](PeerConnection& peer) { peer.holdOpen(); },
     vyx_http::kResponseError},
    {"GarbageThenClose",
     [](PeerConnection& peer) {
         peer.readLine();
         std::string garbage;
         for (int i = 0; i < 4000; ++i) {
             const char c = static_cast<char>((i * 131 + i / 7) & 0xFF);
             garbage += c == '\r' ? '\n' : c;
         }
         peer.send(garbage);
     },
     vyx_http::kResponseError},
    {"TenMegabytesWithoutLineEnd",
     [](PeerConnection& peer) {
         peer.readLine();
         peer.flood("HTTP/1.0 200 OK", kTenMegabytes);
     },
     vyx_http::kResponseError},
};

class HttpHostilePeer : public testing::TestWithParam<HostileDevice> {};

TEST_P(HttpHostilePeer, EndsWithinTheTimeoutWithAClearResult) {
    const HostileDevice& device = GetParam();
    LoopbackPeer peer("127.0.0.1", 0, device.script);
    ASSERT_NE(peer.port(), 0);

    const auto started = std::chrono::steady_clock::now();
    const auto outcome =
        callHttp("127.0.0.1", peer.port(), getRequest("/B/vyxparamRX5.txt"), kTimeoutSeconds);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(outcome.result, device.expected);
    EXPECT_LT(took, kCallBound);
    EXPECT_EQ(peer.accepted(), 1);
    if (device.expected != vyx_http::kOk) {
        EXPECT_EQ(outcome.responseLength, 0);
        EXPECT_TRUE(outcome.bufferUnwritten);
        return;
    }
    // What comes back is the start of what was sent, in one piece.
    const std::string sent = device.sent();
    EXPECT_GE(outcome.response.size(), device.minKept);
    EXPECT_LE(outcome.response.size(), vyx_http::kMaxResponseLength);
    EXPECT_EQ(outcome.response, sent.substr(0, outcome.response.size()));
}

INSTANTIATE_TEST_SUITE_P(Devices, HttpHostilePeer, testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
