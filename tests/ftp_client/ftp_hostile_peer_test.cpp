// The FTP library against servers that misbehave on purpose or by fault: each transfer ends
// within its time limits with a clear result code, holds no more memory than its limits allow,
// and connects to nothing but the control peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "OvFtpClientS.h"
#include "ftp_transfer.h"
#include "tests/ftp_client/hostile_ftp_peer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

using namespace rx5::test;
using namespace std::chrono_literals;
using ovftp::Direction;

// Short limits, so that a peer that says nothing costs a second; every call must be back far
// within the bound, whatever the peer does.
constexpr ovftp::FtpTimeouts kTimeouts{.connect = 2s, .reply = 1s, .data = 1s};
constexpr auto kCallBound = 10s;

constexpr std::size_t kTenMegabytes = 10 << 20;
// Floods that only stop when the client stops reading.
constexpr std::size_t kEndless = std::size_t{1} << 30;

const std::string kFile = sampleBytes(920);
constexpr const char* kPrevious = "what the local file held before\n";

std::string listingOf(const std::string& size, const std::string& name = "a.xml") {
    return "-rw-r--r-- 1 owner group " + size + " Feb  2 12:00 " + name + "\r\n";
}

struct HostileServer {
    const char* name;
    void (*edit)(FtpPeerScript& script);  // what the peer does differently from a good server
    int expected;
    // Download: what the local file holds afterwards; it holds kPrevious before the call.
    std::string localAfter = kPrevious;
    bool fetched = false;  // whether a RETR reached the peer
    bool passive = true;
    Direction direction = Direction::Download;
    const char* remotePath = "C:/www/a.xml";
    ovftp::FtpTimeouts timeouts = kTimeouts;
    friend void PrintTo(const HostileServer& server, std::ostream* out) { *out << server.name; }
};

const HostileServer kServers[] = {
    // A good server apart from its 227 reply, which names another address; the library connects
    // to the control peer all the same.
    {"PassiveReplyNamingAnotherAddress", [](FtpPeerScript&) {}, ovftp::kOk, kFile, true},
    {"ActiveMode", [](FtpPeerScript&) {}, ovftp::kOk, kFile, true, false},
    // Replies that never end, or never come.
    {"ReplyLineWithoutEnd",
     [](FtpPeerScript& script) { script.greeting = PeerBytes("220-", "x", kEndless); },
     ovftp::kConnectFailed},
    {"EndlessMultiLineGreeting",
     [](FtpPeerScript& script) {
         script.greeting = PeerBytes("220-welcome\r\n", "220-and more welcome\r\n", kEndless);
     },
     ovftp::kConnectFailed},
    {"GarbageGreeting",
     [](FtpPeerScript& script) {
         script.greeting = std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n", 13);
     },
     ovftp::kConnectFailed},
    {"AcceptsAndNeverAnswers", [](FtpPeerScript& script) { script.greeting = PeerBytes(); },
     ovftp::kConnectFailed},
    {"TenMegabyteReply",
     [](FtpPeerScript& script) {
         script.replies["PWD"] = {"257-\"/\"\r\n", " a line of a long reply\r\n", kTenMegabytes};
     },
     ovftp::kRemoteFailed},
    {"EndlessListing",
     [](FtpPeerScript& script) {
         script.listing = {listingOf("920"), listingOf("1", "other.xml"), kEndless};
     },
     ovftp::kRemoteFailed},
    // Listed sizes that do not match the file: the data connection's end ends the download.
    {"ListedSizeOf64GiB", [](FtpPeerScript& script) { script.listing = listingOf("68719476736"); },
     ovftp::kOk, kFile, true},
    {"ListedSizeOfTheLargestBlockCount",
     [](FtpPeerScript& script) { script.listing = listingOf("4398046510080"); }, ovftp::kOk, kFile,
     true},
    {"ListedSizeOneOverTheBlockCounters",
     [](FtpPeerScript& script) { script.listing = listingOf("4398046510081"); },
     ovftp::kRemoteFailed},
    {"ListedSizeOfTheLargest64BitNumber",
     [](FtpPeerScript& script) { script.listing = listingOf("18446744073709551615"); },
     ovftp::kRemoteFailed},
    {"EndlessFileData",
     [](FtpPeerScript& script) {
         script.file = {kFile, "more than listed", kEndless};
     },
     ovftp::kOk, kFile, true},
    // A server that hangs in the middle of a file of some hundred blocks: the download fails
    // once the data wait is over, and the local file keeps what it held.
    {"FileDataStopsHalfway",
     [](FtpPeerScript& script) {
         script.listing = listingOf("400000");
         script.file = sampleBytes(200000);
         script.fileStalls = true;
     },
     ovftp::kRemoteFailed, kPrevious, true},
    // An entry without a name would match the folder itself.
    {"ListEntryWithoutName",
     [](FtpPeerScript& script) {
         script.listing = std::string("lrwxrwxrwx 1 u g 7 Feb 2 12:00  -> t\r\n");
     },
     ovftp::kRemoteFailed, kPrevious, false, true, Direction::Download, "C:/www/"},
    // Data connections that never come about.
    {"PassiveDataConnectionNeverOpens", [](FtpPeerScript& script) { script.dataNeverOpens = true; },
     ovftp::kRemoteFailed},
    {"ActiveDataConnectionNeverOpens", [](FtpPeerScript& script) { script.dataNeverOpens = true; },
     ovftp::kRemoteFailed, kPrevious, false, false},
    {"StoreNeverAnswered", [](FtpPeerScript& script) { script.replies["STOR"] = PeerBytes(); },
     ovftp::kRemoteFailed, kPrevious, false, true, Direction::Upload},
    // The end of the session: any answer to QUIT will do, and a server that gives none holds
    // the call a second at most, however long replies may take otherwise.
    {"QuitNeverAnswered", [](FtpPeerScript& script) { script.replies["QUIT"] = PeerBytes(); },
     ovftp::kOk, kFile, true, true, Direction::Download, "C:/www/a.xml",
     ovftp::FtpTimeouts{.connect = 2s, .reply = 30s, .data = 1s}},
    {"QuitAnsweredWithGarbage",
     [](FtpPeerScript& script) { script.replies["QUIT"] = std::string("\x16\x03\x01\r\n"); },
     ovftp::kOk, kFile, true},
};

class FtpHostilePeer : public testing::TestWithParam<HostileServer> {
protected:
    static void SetUpTestSuite() { s_cache = std::make_unique<PrivateCacheHome>(); }
    static void TearDownTestSuite() { s_cache.reset(); }

    static inline std::unique_ptr<PrivateCacheHome> s_cache;
    TempFolder m_local;
};

TEST_P(FtpHostilePeer, EndsInTimeWithItsResultCode) {
    const HostileServer& server = GetParam();
    FtpPeerScript script;
    script.listing = listingOf("920");
    script.file = kFile;
    server.edit(script);
    HostileFtpPeer peer(script);
    ASSERT_TRUE(peer.ready());
    const std::string local = (m_local.path() / "a.xml").string();
    writeFile(local, server.direction == Direction::Upload ? kFile : kPrevious);

    const bool upload = server.direction == Direction::Upload;
    const ovftp::TransferRequest request{.host = "127.0.0.1",
                                         .user = "user",
                                         .password = "password",
                                         .port = peer.port(),
                                         .binary = 1,
                                         .localPath = local.c_str(),
                                         .remotePath = server.remotePath,
                                         .passive = server.passive ? 1 : 0,
                                         .conversionMode = 0};
    const auto started = std::chrono::steady_clock::now();
    const int result = ovftp::runTransfer(server.direction, request, server.timeouts);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(result, server.expected);
    EXPECT_LT(took, kCallBound);
    EXPECT_EQ(peer.strayConnections(), 0);
    const auto commands = peer.commands();
    const bool fetched = std::any_of(commands.begin(), commands.end(),
                                     [](const std::string& c) { return c.starts_with("RETR"); });
    EXPECT_EQ(fetched, server.fetched);
    if (!upload) {
        EXPECT_EQ(readFile(local), server.localAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpHostilePeer, testing::ValuesIn(kServers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
