// The simulated device's FTP side, driven by the FTP session: what the library relies on when
// it talks to the device, and each fault switch.
#include "devsim/ftp_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ftp_session.h"
#include "tests/ftp_client/session_checks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

using namespace ovftp;
using namespace rx5::test;
using namespace std::chrono_literals;

// Runs real FTP sessions over loopback against a simulated device and checks both ends: what the
// session returns, and which files and commands the device recorded. Each test gets a fresh device
// over its own temporary folder. Tests of failures switch on a fault with setFaults, then expect
// the session to fail and, in most of them, lastError() to carry the reply code or the time-out.
// Where a time-out is tested, the fault's delay is longer than the one limit under test.
class FtpDeviceTest : public testing::Test {
protected:
    // Port 0 means that the device did not start. A failed assertion in SetUp keeps the test body
    // from running against it.
    void SetUp() override { ASSERT_NE(m_device.port(), 0) << m_device.errorText(); }

    // The flag picks who opens the data connection: passive leads to PASV, active to PORT.
    FtpLogin login(bool passive) const {
        return {.host = "127.0.0.1",
                .port = m_device.port(),
                .user = "vyx-user",
                .password = "qmr-tulvex",
                .passive = passive};
    }

    // Compares the whole command line with its argument, as in "STOR C:/www/a.bin". The list is
    // held in one local so that begin() and end() belong to the same object.
    bool contains(const std::string& command) const {
        const auto commands = m_device.commands();
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    // The folder has to stand before the device: members are built in this order, and the device
    // takes its root from m_folder. In reverse order the device is destroyed first, while its
    // folder still exists.
    TempFolder m_folder;
    devsim::FtpDevice m_device{devsim::FtpDeviceOptions{.root = m_folder.path()}};
};

TEST_F(FtpDeviceTest, KnowsTheFolderCWww) {
    FtpSession session;
    ASSERT_TRUE(session.open(login(false))) << session.lastError();
    expectFolderCWww(session, "C:/other");
    EXPECT_TRUE(std::filesystem::is_directory(m_device.wwwFolder()));
}

TEST_F(FtpDeviceTest, StoresAndServesFilesActiveAndPassive) {
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive);
        const std::string bytes = sampleBytes(3000);
        FtpSession session;
        ASSERT_TRUE(session.open(login(passive))) << session.lastError();
        ASSERT_TRUE(session.openFile("C:/www/a.bin", FileDirection::Store, TransferType::Binary))
            << session.lastError();
        // 3000 bytes go out as blocks of 1024, 1024 and 952, because substr stops at the end of
        // the data.
        for (std::size_t at = 0; at < bytes.size(); at += 1024) {
            ASSERT_TRUE(session.writeBlock(std::string_view(bytes).substr(at, 1024)));
        }
        ASSERT_TRUE(session.closeFile()) << session.lastError();
        // Read only after closeFile() has succeeded, since until then the device may still be
        // storing the last bytes.
        EXPECT_EQ(readFile(m_device.wwwFolder() / "a.bin"), bytes);

        ASSERT_TRUE(
            session.openFile("C:/www/a.bin", FileDirection::Retrieve, TransferType::Binary));
        EXPECT_EQ(readToEnd(session), bytes);
        EXPECT_TRUE(session.closeFile()) << session.lastError();
    }
    // Checked after both passes: PASV here and PORT below prove that each mode was really used,
    // and not one of them twice.
    EXPECT_TRUE(contains("PASV"));
    EXPECT_TRUE(contains("STOR C:/www/a.bin"));
    // The port in a PORT command changes from run to run, so only the address part is compared.
    const auto commands = m_device.commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.starts_with("PORT 127,0,0,1,"); }));
}

TEST_F(FtpDeviceTest, TypeAStoresLfAndSendsCrlf) {
    FtpSession session;
    ASSERT_TRUE(session.open(login(false))) << session.lastError();
    ASSERT_TRUE(session.openFile("C:/www/t.txt", FileDirection::Store, TransferType::Ascii));
    ASSERT_TRUE(session.writeBlock("a\r\nb\nc\rd"));
    ASSERT_TRUE(session.closeFile()) << session.lastError();
    // Only the pair CR LF is turned into LF; the lone LF and the lone CR are stored as they are.
    EXPECT_EQ(readFile(m_device.wwwFolder() / "t.txt"), "a\nb\nc\rd");
    ASSERT_TRUE(session.openFile("C:/www/t.txt", FileDirection::Retrieve, TransferType::Ascii));
    // The caller gets LF back, so line ends used on the way do not show in what the session reads.
    EXPECT_EQ(readToEnd(session), "a\nb\nc\rd");
    EXPECT_TRUE(session.closeFile());
}

TEST_F(FtpDeviceTest, ListsInUnixAndDosForm) {
    writeFile(m_device.wwwFolder() / "A.XML", "12345");
    std::filesystem::create_directories(m_device.wwwFolder() / "sub");
    const std::vector<ListEntry> expected = {{"A.XML", 5}, {"sub", 0}};
    FtpSession session;
    ASSERT_TRUE(session.open(login(true))) << session.lastError();
    // list() takes no path and lists the current folder, so the change of folder has to come
    // first.
    ASSERT_TRUE(session.changeDirectory("C:/www/"));
    EXPECT_EQ(session.list(), expected);

    // The listing form is fixed when a device is built, so the second form needs a device of its
    // own. Its folder is declared first for the same reason as in the fixture.
    TempFolder dosRoot;
    devsim::FtpDevice dos({.root = dosRoot.path(), .listFormat = devsim::FtpListFormat::Dos});
    writeFile(dos.wwwFolder() / "A.XML", "12345");
    std::filesystem::create_directories(dos.wwwFolder() / "sub");
    FtpLogin dosLogin = login(true);
    dosLogin.port = dos.port();
    // Opens the same session again, now on the other device's port, without a close() in between.
    ASSERT_TRUE(session.open(dosLogin)) << session.lastError();
    ASSERT_TRUE(session.changeDirectory("C:/www/"));
    EXPECT_EQ(session.list(), expected);
}

TEST_F(FtpDeviceTest, RefusedLogin) {
    m_device.setFaults({.refuseLogin = true});
    FtpSession session;
    EXPECT_FALSE(session.open(login(true)));
    // 530 is the FTP reply for a login that was refused, and the error text has to pass it on.
    EXPECT_NE(session.lastError().find("530"), std::string::npos) << session.lastError();
}

TEST_F(FtpDeviceTest, DroppedDataConnection) {
    writeFile(m_device.wwwFolder() / "big.bin", sampleBytes(8192));
    m_device.setFaults({.dropDataAfter = 2048});
    FtpSession session;
    ASSERT_TRUE(session.open(login(true))) << session.lastError();

    // A download ends early with the bytes that came, and the transfer is reported aborted.
    ASSERT_TRUE(session.openFile("C:/www/big.bin", FileDirection::Retrieve, TransferType::Binary));
    // A failed read would count as 0 bytes through value_or, so 2048 also proves that reading
    // itself ended normally. The loss shows up only when the file is closed.
    EXPECT_EQ(readToEnd(session).value_or("").size(), 2048U);
    EXPECT_FALSE(session.closeFile());
    EXPECT_NE(session.lastError().find("426"), std::string::npos) << session.lastError();

    // An upload fails while writing or at its end.
    ASSERT_TRUE(session.openFile("C:/www/up.bin", FileDirection::Store, TransferType::Binary));
    bool written = true;
    const std::string block(1024, 'x');
    // Up to 4 MiB in blocks of 1 KiB. Socket buffers can take data after the peer has gone, so the
    // first write that fails may come well after the 2048 bytes.
    for (int i = 0; i < 4096 && written; ++i) {
        written = session.writeBlock(block);
    }
    EXPECT_FALSE(written && session.closeFile());
}

// The session ends on the device before close() returns, also on a device slow to take the QUIT.
TEST_F(FtpDeviceTest, CloseReturnsOnceTheDeviceHasTakenQuit) {
    m_device.setFaults({.quitDelay = 300ms});
    FtpSession session;
    ASSERT_TRUE(session.open(login(true))) << session.lastError();
    session.close();
    const auto commands = m_device.commands();
    ASSERT_FALSE(commands.empty());
    // Read at once and without waiting, so a close() that returned before the 300 ms were over
    // would find another command last.
    EXPECT_EQ(commands.back(), "QUIT");
}

TEST_F(FtpDeviceTest, SlowRepliesRunIntoTheReplyTimeout) {
    m_device.setFaults({.replyDelay = 500ms});
    // Only the reply limit of 100 ms is shorter than the device's 500 ms delay, so the time-out
    // must come from waiting for a reply.
    FtpSession session(FtpTimeouts{.connect = 1s, .reply = 100ms, .data = 1s});
    EXPECT_FALSE(session.open(login(true)));
    EXPECT_NE(session.lastError().find("timed out"), std::string::npos) << session.lastError();
}

TEST_F(FtpDeviceTest, SlowBlocksRunIntoTheDataTimeout) {
    writeFile(m_device.wwwFolder() / "slow.bin", sampleBytes(4096));
    // The reply limit is generous here, so that the 100 ms for data is what runs out. Opening the
    // file still succeeds, and the first read fails.
    FtpSession session(FtpTimeouts{.connect = 1s, .reply = 2s, .data = 100ms});
    ASSERT_TRUE(session.open(login(true))) << session.lastError();
    m_device.setFaults({.blockDelay = 500ms});
    ASSERT_TRUE(session.openFile("C:/www/slow.bin", FileDirection::Retrieve, TransferType::Binary));
    std::array<char, 1024> block{};
    // No value means that the read failed, which differs from a read that returns 0 bytes.
    EXPECT_FALSE(session.readSome(block).has_value());
    EXPECT_NE(session.lastError().find("timed out"), std::string::npos) << session.lastError();
}

// A store whose data the device holds: the observer hears what the device's small window took,
// never more, and closing ends at the reply time-out instead of waiting for the device.
TEST_F(FtpDeviceTest, HeldStoreEndsAtTheReplyTimeout) {
    FtpSession session(FtpTimeouts{.connect = 1s, .reply = 300ms, .data = 300ms});
    ASSERT_TRUE(session.open(login(true))) << session.lastError();
    m_device.setFaults({.blockDelay = 1ms, .holdData = true});
    const std::string bytes = sampleBytes(256 * 1024);
    std::uint64_t heard = 0;
    ASSERT_TRUE(session.openFile("C:/www/held.bin", FileDirection::Store, TransferType::Binary,
                                 [&heard](std::uint64_t acknowledged) { heard = acknowledged; }));
    // The bytes fit the socket buffers here; where they do not, the send runs into the time-out.
    const bool written = session.writeBlock(bytes);
    // closeFile() is called only if the write succeeded, so the check holds whether the time-out
    // strikes while sending or while closing.
    EXPECT_FALSE(written && session.closeFile());
    EXPECT_NE(session.lastError().find("timed out"), std::string::npos) << session.lastError();
    // Some bytes were acknowledged, but fewer than the 262144 handed over: writeBlock() taking the
    // data must not be reported as the device having received it.
    EXPECT_GT(heard, 0U);
    EXPECT_LT(heard, bytes.size());
}

}  // namespace
