/*
 * Runs FtpSession against a real pyftpdlib server and against two bare sockets that never speak
 * FTP. The fixture starts the server on a temporary folder, and tests reach the same files both
 * through the session and directly on disk, so each direction of a transfer is checked on its own.
 * A transfer is openFile, then blocks written or pieces read, then closeFile, which must succeed
 * before the result counts. The parameterized suites repeat this in active and passive mode.
 */
#include "ftp_session.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "tests/ftp_client/session_checks.h"
#include "tests/support/pyftpdlib_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

using namespace ovftp;
using namespace rx5::test;
using namespace std::chrono_literals;

// One pyftpdlib for the whole suite; each test uses files of its own names.
class FtpSessionPyftpdlib : public testing::Test {
protected:
    // gtest calls this once for each suite, the derived fixtures' suites included, so every one
    // gets a fresh server and folder in the same static members.
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>();
        // The folder must exist before the server is used, as the tests write into it directly.
        std::filesystem::create_directories(www());
        s_server = std::make_unique<PyftpdlibServer>(PyftpdlibOptions{.root = s_folder->path()});
    }
    static void TearDownTestSuite() {
        // The server goes first, so that it does not outlive the folder it serves.
        s_server.reset();
        s_folder.reset();
    }
    // A fatal failure in SetUp makes gtest skip the test body, so a server that did not start is
    // reported with its own error text instead of a failed login.
    void SetUp() override { ASSERT_NE(s_server->port(), 0) << s_server->error(); }

    // On a POSIX file system "C:" is an ordinary folder name, so the device-style path C:/www/x on
    // the server is this folder's x on disk.
    static std::filesystem::path www() { return s_folder->path() / "C:" / "www"; }
    static FtpLogin login(bool passive) {
        return {.host = "127.0.0.1",
                .port = s_server->port(),
                .user = "rx5-user",
                .password = "rx5-pass",
                .passive = passive};
    }

    // Stores the bytes in blocks of the given size.
    static void store(FtpSession& session, std::string_view path, std::string_view bytes,
                      TransferType type, std::size_t blockSize = 1024) {
        // ASSERT leaves only this helper, not the calling test, which goes on and fails at its
        // next check.
        ASSERT_TRUE(session.openFile(path, FileDirection::Store, type)) << session.lastError();
        // No bytes means no block: open and close alone must then create an empty file. The last
        // block may be short, as substr stops at the end: 1025 bytes go out as 1024 and 1.
        for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
            ASSERT_TRUE(session.writeBlock(bytes.substr(at, blockSize))) << session.lastError();
        }
        ASSERT_TRUE(session.closeFile()) << session.lastError();
    }

    // Fetches the file, read in pieces of the given size.
    static std::string retrieve(FtpSession& session, std::string_view path, TransferType type,
                                std::size_t pieceSize = 1024) {
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void. It
        // also means closeFile is still called after a failed read.
        EXPECT_TRUE(session.openFile(path, FileDirection::Retrieve, type)) << session.lastError();
        const auto bytes = readToEnd(session, pieceSize);
        EXPECT_TRUE(bytes.has_value()) << session.lastError();
        EXPECT_TRUE(session.closeFile()) << session.lastError();
        return bytes.value_or("");
    }

    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::unique_ptr<PyftpdlibServer> s_server;
};

TEST_F(FtpSessionPyftpdlib, LogsInAndChangesDirectories) {
    FtpSession session;
    ASSERT_TRUE(session.open(login(true))) << session.lastError();
    expectFolderCWww(session, "C:/missing");
    // The error text has to carry the server's own reply code; 550 is its refusal of the folder
    // that does not exist.
    EXPECT_NE(session.lastError().find("550"), std::string::npos) << session.lastError();
}

TEST_F(FtpSessionPyftpdlib, WrongPasswordIsRefused) {
    FtpSession session;
    FtpLogin wrong = login(true);
    wrong.password = "wrong";
    EXPECT_FALSE(session.open(wrong));
    EXPECT_NE(session.lastError().find("530"), std::string::npos) << session.lastError();
}

TEST_F(FtpSessionPyftpdlib, LineBreakInArgumentIsNotSent) {
    FtpSession session;
    ASSERT_TRUE(session.open(login(true))) << session.lastError();
    // Sent as it stands, this argument would reach the server as two commands, CWD and DELE, and
    // draw two replies. The next call shows that the session is still usable and in step: a
    // leftover reply would be taken for its answer.
    EXPECT_FALSE(session.changeDirectory("C:/www\r\nDELE C:/www/x"));
    EXPECT_TRUE(session.changeDirectory("C:/www"));
}

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the fixture's own. The tuple holds passive and the size in bytes.
class FtpSessionTransfer : public FtpSessionPyftpdlib,
                           public testing::WithParamInterface<std::tuple<bool, std::size_t>> {};

TEST_P(FtpSessionTransfer, BinaryRoundTrip) {
    const auto [passive, size] = GetParam();
    // Mode and size are in the name because all cases share one server folder: passive with 1025
    // bytes gives "bin-1-1025".
    const std::string name = "bin-" + std::to_string(passive) + "-" + std::to_string(size);
    const std::string bytes = sampleBytes(size);
    FtpSession session;
    ASSERT_TRUE(session.open(login(passive))) << session.lastError();
    store(session, "C:/www/" + name, bytes, TransferType::Binary);
    // Looking at the file on disk between the two transfers keeps an error in storing from being
    // undone by the same error in retrieving.
    EXPECT_EQ(readFile(www() / name), bytes);
    EXPECT_EQ(retrieve(session, "C:/www/" + name, TransferType::Binary), bytes);
}

// Type I straight into a file, in moves of an odd size: a plain file, and one opened for
// appending, which takes no bytes from a pipe and gets them the ordinary way.
TEST_P(FtpSessionTransfer, BinaryMovedIntoAFile) {
    const auto [passive, size] = GetParam();
    const std::string name = "moved-" + std::to_string(passive) + "-" + std::to_string(size);
    const std::string bytes = sampleBytes(size);
    writeFile(www() / name, bytes);
    const TempFolder local;
    FtpSession session;
    ASSERT_TRUE(session.open(login(passive))) << session.lastError();
    // Both rounds use one login, so the second also shows that a session can start another
    // transfer after closeFile.
    for (const int append : {0, O_APPEND}) {
        SCOPED_TRACE(append);
        const auto target = local.path() / ("target-" + std::to_string(append));
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | append, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(
            session.openFile("C:/www/" + name, FileDirection::Retrieve, TransferType::Binary))
            << session.lastError();
        // 4000 does not divide the largest size (262 * 4000 leaves 576 of 1048576), so the end of
        // the file does not fall on the end of a full move.
        EXPECT_TRUE(moveToEnd(session, fd, 4000)) << session.lastError();
        ::close(fd);
        EXPECT_TRUE(session.closeFile()) << session.lastError();
        EXPECT_EQ(readFile(target), bytes);
    }
}

// The sizes surround store's block of 1024: nothing, one byte, exactly one block, one byte more,
// and a megabyte that takes many. With both modes that makes ten cases for each test.
INSTANTIATE_TEST_SUITE_P(ActiveAndPassive, FtpSessionTransfer,
                         testing::Combine(testing::Bool(),
                                          testing::Values(0, 1, 1024, 1025, 1 << 20)));

class FtpSessionAscii : public FtpSessionPyftpdlib, public testing::WithParamInterface<bool> {};

TEST_P(FtpSessionAscii, LineEndsFollowTheUnixConvention) {
    const bool passive = GetParam();
    const std::string name = "text-" + std::to_string(passive);
    FtpSession session;
    ASSERT_TRUE(session.open(login(passive))) << session.lastError();
    // A CRLF split between two blocks stays one line end.
    ASSERT_TRUE(session.openFile("C:/www/" + name, FileDirection::Store, TransferType::Ascii));
    // The CR ends this block and its LF begins the next. A conversion that looked at each block
    // alone would put another CR before that LF, and the server's file would not come out as
    // expected.
    ASSERT_TRUE(session.writeBlock("a\nb\r"));
    ASSERT_TRUE(session.writeBlock("\nc\n"));
    ASSERT_TRUE(session.closeFile()) << session.lastError();
    EXPECT_EQ(readFile(www() / name), "a\nb\nc\n");

    // Lines across block boundaries: CRLF and LF on the server come as LF, a lone CR stays,
    // whatever the size of the pieces read.
    std::string onServer;
    std::string expected;
    for (int line = 0; onServer.size() < 5000; ++line) {
        const std::string text = "line " + std::to_string(line);
        const bool crlf = line % 5 == 0;
        const bool loneCr = line % 7 == 0;
        onServer += text + (loneCr ? "\rx" : "") + (crlf ? "\r\n" : "\n");
        expected += text + (loneCr ? "\rx" : "") + "\n";
    }
    writeFile(www() / name, onServer);
    // In pieces of one byte a CR is always cut off from what follows, so the session must remember
    // it between reads.
    for (const std::size_t pieceSize : {1, 7, 1024}) {
        SCOPED_TRACE(pieceSize);
        EXPECT_EQ(retrieve(session, "C:/www/" + name, TransferType::Ascii, pieceSize), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(ActiveAndPassive, FtpSessionAscii, testing::Bool());

TEST_F(FtpSessionPyftpdlib, ListsNamesAndSizes) {
    std::filesystem::create_directories(www() / "list");
    writeFile(www() / "list" / "a.xml", "12345");
    writeFile(www() / "list" / "Name With Spaces.XML", "");
    std::filesystem::create_directories(www() / "list" / "sub");
    FtpSession session;
    ASSERT_TRUE(session.open(login(false))) << session.lastError();
    ASSERT_TRUE(session.changeDirectory("C:/www/list/"));
    auto entries = session.list();
    ASSERT_TRUE(entries.has_value()) << session.lastError();
    // The server's order depends on the file system, so the test sets its own. The comparison is
    // by byte value, which puts the capital N before a.
    std::sort(entries->begin(), entries->end(),
              [](const ListEntry& a, const ListEntry& b) { return a.name < b.name; });
    // Fatal, because the checks below index three entries.
    ASSERT_EQ(entries->size(), 3U);
    EXPECT_EQ((*entries)[0], (ListEntry{"Name With Spaces.XML", 0}));
    EXPECT_EQ((*entries)[1], (ListEntry{"a.xml", 5}));
    // Only the name is compared, since the size reported for a folder varies with the file system.
    EXPECT_EQ((*entries)[2].name, "sub");
}

TEST_F(FtpSessionPyftpdlib, MissingFileIsRefused) {
    FtpSession session;
    ASSERT_TRUE(session.open(login(false))) << session.lastError();
    // The refusal must show in openFile itself, not first in a read.
    EXPECT_FALSE(
        session.openFile("C:/www/none.xml", FileDirection::Retrieve, TransferType::Binary));
    // The session goes on after a refused transfer.
    EXPECT_TRUE(session.changeDirectory("C:/www"));
}

// A port that is bound and listening but never accepted: the connection completes, no greeting
// ever comes.
class SilentListener {
public:
    // Close-on-exec keeps a program started meanwhile from inheriting the socket, which would hold
    // the port open after the destructor closed it here.
    SilentListener() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Zeroed, so the port is 0 and bind picks a free one; getsockname then writes the chosen
        // number back for port(). The kernel completes connections from the listen queue, so no
        // accept is needed.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_fd, 4);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::uint16_t port() const { return m_port; }

private:
    int m_fd;
    std::uint16_t m_port = 0;
};

TEST(FtpSession, SilentServerTimesOut) {
    SilentListener silent;
    // The connection itself succeeds, so it is the wait for the greeting that runs out; 200ms
    // keeps the test short.
    FtpSession session(FtpTimeouts{.connect = 1s, .reply = 200ms, .data = 200ms});
    EXPECT_FALSE(session.open({.host = "127.0.0.1",
                               .port = silent.port(),
                               .user = "u",
                               .password = "",
                               .passive = false}));
    EXPECT_NE(session.lastError().find("timed out"), std::string::npos) << session.lastError();
}

TEST(FtpSession, ClosedPortIsRefused) {
    std::uint16_t port = 0;
    {
        // The inner block ends the listener's life before the session connects, which leaves a
        // port number that nobody listens on. With the listener still alive the session would wait
        // for a greeting, as in the test above.
        SilentListener closed;
        port = closed.port();
    }
    FtpSession session;
    EXPECT_FALSE(session.open(
        {.host = "127.0.0.1", .port = port, .user = "u", .password = "", .passive = false}));
    EXPECT_NE(session.lastError().find("refused"), std::string::npos) << session.lastError();
}

}  // namespace
