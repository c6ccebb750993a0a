// The exported calls of libOvFtpClientS against a real FTP server (Debian's pyftpdlib) and the
// simulated device, in active and passive mode.
#include "OvFtpClientS.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "devsim/ftp_device.h"
#include "tests/ftp_client/library_calls.h"
#include "tests/ftp_client/library_test.h"
#include "tests/support/child_process.h"
#include "tests/support/iconv_oracle.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/pyftpdlib_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

namespace test = rx5::test;

using ovftp::kBadArgument;
using ovftp::kConnectFailed;
using ovftp::kLocalFileFailed;
using ovftp::kOk;
using ovftp::kRemoteFailed;
using ovftp::kTemporaryCopyFailed;
using test::CallOptions;
using test::freeTcpPort;
using test::FtpPeer;
using test::readFile;
using test::writeFile;

// The simulated device and pyftpdlib for the whole suite.
class OvFtpClientTest : public test::LibraryTest {
protected:
    // Static functions are not virtual, so this one hides the base version and has to call it.
    // Suites derived from this class inherit it and get servers and folders of their own.
    static void SetUpTestSuite() {
        LibraryTest::SetUpTestSuite();
        s_pyftpdlibRoot = std::make_unique<test::TempFolder>();
        // On Linux "C:" is an ordinary folder name, so the remote path C:/www/x leads to a real
        // file below the server's root. The folder is made before the server starts.
        std::filesystem::create_directories(s_pyftpdlibRoot->path() / "C:" / "www");
        s_pyftpdlib = std::make_unique<test::PyftpdlibServer>(
            test::PyftpdlibOptions{.root = s_pyftpdlibRoot->path()});
    }
    // Releases things in the reverse order of their making, so the server is gone before the
    // folder it serves.
    static void TearDownTestSuite() {
        s_pyftpdlib.reset();
        s_pyftpdlibRoot.reset();
        LibraryTest::TearDownTestSuite();
    }
    // Port 0 marks a server that did not start. A fatal failure in SetUp makes GoogleTest skip the
    // test body, so tests need not check the servers again.
    void SetUp() override {
        ASSERT_NE(s_pyftpdlib->port(), 0) << s_pyftpdlib->error();
        LibraryTest::SetUp();
    }
    void TearDown() override {
        // Every way out deletes the temporary copy.
        std::error_code ec;
        // is_empty returns false and sets the error code when the folder does not exist, which is
        // the normal state before a first copy is made; the second operand accepts that case. It
        // is read after the call because || evaluates from left to right.
        EXPECT_TRUE(std::filesystem::is_empty(s_cache->copiesFolder(), ec) || ec);
        LibraryTest::TearDown();
    }

    // Returns a new value each time, so a test may change the port or password in its copy without
    // affecting others.
    static FtpPeer pyftpdlib() {
        return {s_pyftpdlib->port(), s_pyftpdlibRoot->path() / "C:" / "www", "rx5-user",
                "rx5-pass"};
    }

    static inline std::unique_ptr<test::TempFolder> s_pyftpdlibRoot;
    static inline std::unique_ptr<test::PyftpdlibServer> s_pyftpdlib;
};

TEST_F(OvFtpClientTest, ExportsExactlyTheFourCalls) {
    // Lists the library's dynamic symbols, leaving out those it merely imports. These are the
    // names a program can link against.
    const auto listing =
        test::runProgram(RX5_NM_PATH, {"-D", "--defined-only", OVFTP_LIBRARY_PATH});
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    std::set<std::string> symbols;
    std::istringstream lines(listing.out);
    for (std::string line; std::getline(lines, line);) {
        // The name is what follows the last space of a line. Without a space, rfind returns npos,
        // and npos + 1 wraps to 0, so the whole line is taken.
        symbols.insert(line.substr(line.rfind(' ') + 1));
    }
    const std::set<std::string> expected = {"OvFtpClient_Cancel", "OvFtpClient_GetD",
                                            "OvFtpClient_GetStatus", "OvFtpClient_SendD"};
    // Comparing whole sets makes an extra exported symbol fail the test just as a missing one
    // does.
    EXPECT_EQ(symbols, expected);
}

// One set of arguments given to both calls, with a result for each, because upload and download do
// not check alike. The texts are plain pointers so that a null host can be expressed; what they
// point to has to outlive the tests.
struct RejectedCall {
    const char* name;
    const char* host;
    const char* user;
    const char* local;
    const char* remote;
    int binary;
    int passive;
    int mode;
    int sendResult;
    int getResult;
    friend void PrintTo(const RejectedCall& call, std::ostream* out) { *out << call.name; }
};

// Takes the parameter through WithParamInterface because TestWithParam would bring in
// testing::Test a second time beside the fixture's own.
class OvFtpClientArguments : public OvFtpClientTest,
                             public testing::WithParamInterface<RejectedCall> {};

// Every rejection comes before any connection; what passes the checks meets a closed port.
TEST_P(OvFtpClientArguments, AreCheckedFirst) {
    const RejectedCall& call = GetParam();
    // With no listener on the port, kConnectFailed proves that the arguments got through the
    // checks, while kBadArgument proves that they did not.
    const std::uint16_t port = freeTcpPort();
    // The two calls order the paths by direction: upload takes local then remote, download takes
    // remote then local. Swapping them would test the wrong limits.
    EXPECT_EQ(OvFtpClient_SendD(call.host, call.user, "", port, call.binary, call.local,
                                call.remote, call.passive, call.mode),
              call.sendResult);
    EXPECT_EQ(OvFtpClient_GetD(call.host, call.user, "", port, call.binary, call.remote, call.local,
                               call.passive, call.mode),
              call.getResult);
}

// The cases below keep pointers from c_str(), so these strings need static lifetime and must not
// be changed.
const std::string kHost64(64, 'h');
const std::string kUser256(256, 'u');
// The prefix has 7 characters, so the path is 7 + 254 = 261 bytes, one more than the 260 that the
// katakana cases show to be accepted.
const std::string kPath261 = "C:/www/" + std::string(254, 'p');
// 130 half-width katakana take 260 bytes in EUC-JP, 131 too many.
const std::string kKatakana130 = std::string(130, '\xB1');
// 131 bytes as given, well within the limit, but 262 in EUC-JP because each katakana gains a 0x8E
// prefix. Thus the call that converts the name rejects it, and the other gets as far as
// connecting.
const std::string kKatakana131 = std::string(131, '\xB1');

// The last three cases pin down when the length is measured: after conversion. In mode 2 the
// 131-katakana name fails the upload with kBadArgument while the download goes on to
// kConnectFailed; in mode 4 it is the other way round.
INSTANTIATE_TEST_SUITE_P(
    Cases, OvFtpClientArguments,
    testing::Values(
        RejectedCall{"EmptyHost", "", "u", "/l", "/r", 1, 1, 0, kBadArgument, kBadArgument},
        RejectedCall{"NullHost", nullptr, "u", "/l", "/r", 1, 1, 0, kBadArgument, kBadArgument},
        RejectedCall{"EmptyUser", "127.0.0.1", "", "/l", "/r", 1, 1, 0, kBadArgument, kBadArgument},
        RejectedCall{"EmptyLocal", "127.0.0.1", "u", "", "/r", 1, 1, 0, kBadArgument, kBadArgument},
        RejectedCall{"EmptyRemote", "127.0.0.1", "u", "/l", "", 1, 1, 0, kBadArgument,
                     kBadArgument},
        RejectedCall{"BinaryTwo", "127.0.0.1", "u", "/l", "/r", 2, 1, 0, kBadArgument,
                     kBadArgument},
        RejectedCall{"ModeFive", "127.0.0.1", "u", "/l", "/r", 1, 1, 5, kBadArgument, kBadArgument},
        RejectedCall{"ModeMinusOne", "127.0.0.1", "u", "/l", "/r", 1, 1, -1, kBadArgument,
                     kBadArgument},
        RejectedCall{"PassiveTwoOnlyForUpload", "127.0.0.1", "u", "/l", "/r", 1, 2, 0, kBadArgument,
                     kConnectFailed},
        RejectedCall{"Host64", kHost64.c_str(), "u", "/l", "/r", 1, 1, 0, kBadArgument,
                     kBadArgument},
        RejectedCall{"User256", "127.0.0.1", kUser256.c_str(), "/l", "/r", 1, 1, 0, kBadArgument,
                     kBadArgument},
        RejectedCall{"Path261", "127.0.0.1", "u", kPath261.c_str(), kPath261.c_str(), 1, 1, 0,
                     kBadArgument, kBadArgument},
        // Upload converts the remote name in mode 2, download in mode 4; the remote name is
        // argument 7 of the upload and argument 6 of the download.
        RejectedCall{"EucNameWithin260", "127.0.0.1", "u", kKatakana130.c_str(),
                     kKatakana130.c_str(), 1, 1, 2, kConnectFailed, kConnectFailed},
        RejectedCall{"EucNameTooLongOnUpload", "127.0.0.1", "u", kKatakana131.c_str(),
                     kKatakana131.c_str(), 1, 1, 2, kBadArgument, kConnectFailed},
        RejectedCall{"EucNameTooLongOnDownload", "127.0.0.1", "u", kKatakana131.c_str(),
                     kKatakana131.c_str(), 1, 1, 4, kConnectFailed, kBadArgument}),
    [](const testing::TestParamInfo<RejectedCall>& info) { return std::string(info.param.name); });

// The other arguments are acceptable and the port is closed, so a password that passed the check
// would give kConnectFailed instead.
TEST_F(OvFtpClientTest, PasswordOfMoreThan31BytesIsRejected) {
    const std::string password(32, 'p');
    EXPECT_EQ(
        OvFtpClient_SendD("127.0.0.1", "u", password.c_str(), freeTcpPort(), 1, "/l", "/r", 1, 0),
        kBadArgument);
}

TEST_F(OvFtpClientTest, StatusAndCancelOfAnIdleHostChangeNothing) {
    // Starts from 7 so that the zeros below prove the call wrote both values and did not leave
    // them untouched.
    int total = 7;
    int done = 7;
    // Cancel comes first to show that cancelling a host without a transfer leaves nothing behind
    // for the status call to find.
    OvFtpClient_Cancel("idle-host");
    OvFtpClient_GetStatus("idle-host", &total, &done);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(done, 0);
}

// The local file is missing on purpose: the directory changes even when the call fails. The
// current directory belongs to the whole process, so the effect outlasts the call.
TEST_F(OvFtpClientTest, CallsMakeTheProgramFolderTheCurrentDirectory) {
    EXPECT_EQ(test::upload(pyftpdlib(), local("none"), "C:/www/none",
                           {.host = "127.0.0.1", .binary = 1, .passive = 1, .mode = 0}),
              kLocalFileFailed);
    // The link /proc/self/exe names the running test program, so its parent is the expected folder
    // wherever the test was started.
    EXPECT_EQ(std::filesystem::current_path(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(OvFtpClientTest, TemporaryCopiesLiveInAPrivateFolder) {
    writeFile(local("private.txt"), "text\n");
    // Uses an ASCII transfer because that is the kind that goes through a temporary copy.
    ASSERT_EQ(test::upload(pyftpdlib(), local("private.txt"), "C:/www/private.txt",
                           {.host = "127.0.0.1", .binary = 0, .passive = 1, .mode = 1}),
              kOk);
    // The keyword is needed because stat names both a type and a function.
    struct stat status {};
    ASSERT_EQ(::stat(s_cache->copiesFolder().c_str(), &status), 0);
    // Masks off the file type so that just the permission bits are compared: 0700 gives access to
    // the owner and to nobody else.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
}

TEST_F(OvFtpClientTest, WrongLoginAndClosedPortFailToConnect) {
    FtpPeer wrong = pyftpdlib();
    wrong.password = "wrong";
    // The file must exist, or the upload could fail for a local reason and hide the login result.
    writeFile(local("login.bin"), "x");
    EXPECT_EQ(test::upload(wrong, local("login.bin"), "C:/www/login.bin"), kConnectFailed);
    // A refused login and a refused connection share one result code, so callers cannot tell them
    // apart by it.
    wrong.port = freeTcpPort();
    EXPECT_EQ(test::download(wrong, "C:/www/login.bin", local("login.bin")), kConnectFailed);
}

TEST_F(OvFtpClientTest, LocalFileMustOpen) {
    EXPECT_EQ(test::upload(pyftpdlib(), local("missing.bin"), "C:/www/missing.bin"),
              kLocalFileFailed);
    // A folder can be named but not read as a file, so it has to count as a local failure like a
    // missing file.
    EXPECT_EQ(test::upload(pyftpdlib(), s_local->path().string(), "C:/www/folder.bin"),
              kLocalFileFailed);
    // With the remote file in place, the missing local folder is the sole reason left for the
    // download to fail.
    writeFile(pyftpdlib().www / "there.bin", "x");
    EXPECT_EQ(test::download(pyftpdlib(), "C:/www/there.bin", local("no/folder/there.bin")),
              kLocalFileFailed);
}

// The second byte of 0x95 0x5C (a kanji) is a backslash and stays one; the other backslashes
// separate folders.
TEST_F(OvFtpClientTest, BackslashInsideADoubleByteCharacterStays) {
    std::filesystem::create_directories(s_local->path() / "sub");
    // The escape \x5C ends at the dot because a dot is no hex digit; a letter from a to f there
    // would be swallowed into it.
    const std::string name = "\x95\x5C.bin";
    writeFile(s_local->path() / "sub" / name, "kanji");
    // Mixes forward slashes from the temporary folder, separating backslashes and one backslash
    // that is half of a character, so splitting byte by byte would look for the wrong file.
    std::string windowsPath = s_local->path().string() + "\\sub\\" + name;
    EXPECT_EQ(test::upload(pyftpdlib(), windowsPath, "C:\\www\\" + name), kOk);
    EXPECT_EQ(readFile(pyftpdlib().www / name), "kanji");
}

// The value 2 separates the two calls: download takes any nonzero value as passive, while upload
// rejects it as a bad argument.
TEST_F(OvFtpClientTest, DownloadWithAnyNonzeroPassive) {
    writeFile(pyftpdlib().www / "passive2.bin", "abc");
    EXPECT_EQ(test::download(pyftpdlib(), "C:/www/passive2.bin", local("passive2.bin"),
                             {.host = "127.0.0.1", .binary = 1, .passive = 2, .mode = 0}),
              kOk);
    EXPECT_EQ(readFile(local("passive2.bin")), "abc");
}

// A download replaces the local file's content and nothing else of it: its mode stays, a
// symbolic link stays a link to the file that gets the content, a second name of the file sees
// the content too, and nothing else is left in the folder.
TEST_F(OvFtpClientTest, DownloadChangesOnlyTheLocalFilesContent) {
    namespace fs = std::filesystem;
    const std::string bytes = test::sampleBytes(70000);
    writeFile(pyftpdlib().www / "identity.bin", bytes);
    const fs::path folder = s_local->path() / "identity";
    fs::create_directories(folder);
    writeFile(folder / "plain.bin", "old");
    // Mode 0640 has group read but no access for others, so a file created anew with common
    // default permissions would show up as a difference.
    fs::permissions(folder / "plain.bin",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFile(folder / "target.bin", "old");
    // The link target is relative, so it resolves inside this folder. Replacing the link by
    // renaming a new file over it would leave target.bin with its old content.
    fs::create_symlink("target.bin", folder / "link.bin");
    writeFile(folder / "first.bin", "old");
    // Both names share one inode. Writing into the file changes both, whereas putting a new file
    // in place of first.bin would leave second.bin old.
    fs::create_hard_link(folder / "first.bin", folder / "second.bin");

    // target.bin and second.bin are not download targets; they are checked below to show that the
    // content reached them through their links.
    for (const char* name : {"plain.bin", "link.bin", "first.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::download(pyftpdlib(), "C:/www/identity.bin", (folder / name).string()),
                  kOk);
    }

    EXPECT_EQ(readFile(folder / "plain.bin"), bytes);
    EXPECT_EQ(fs::status(folder / "plain.bin").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(folder / "link.bin"));
    EXPECT_EQ(readFile(folder / "target.bin"), bytes);
    EXPECT_EQ(readFile(folder / "second.bin"), bytes);
    std::set<std::string> names;
    // The iteration order is unspecified, hence the set. A working file left beside the downloads
    // would appear as a sixth name.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"first.bin", "link.bin", "plain.bin", "second.bin",
                                            "target.bin"}));
}

// ---- Both servers, active and passive ----

class OvFtpClientPeers : public OvFtpClientTest,
                         public testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    // The first parameter chooses the server, true for the simulated device, and the second the
    // data connection, true for passive.
    bool onDevice() const { return std::get<0>(GetParam()); }
    bool passive() const { return std::get<1>(GetParam()); }
    FtpPeer peer() const { return onDevice() ? device() : pyftpdlib(); }
    CallOptions options(int binary, int mode = 0) const {
        return {.host = "127.0.0.1", .binary = binary, .passive = passive() ? 1 : 0, .mode = mode};
    }
    // A name of this test's own, so that the cases share neither remote nor local files.
    std::string name(const std::string& base) const {
        // For example, the base "folder" becomes "folder-device-pasv" in one case and
        // "folder-pyftpdlib-port" in another.
        return base + (onDevice() ? "-device" : "-pyftpdlib") + (passive() ? "-pasv" : "-port");
    }
};

TEST_P(OvFtpClientPeers, BinaryFilesOfEverySize) {
    // Covers nothing, one byte, both sides of 1 KiB and a full mebibyte of 1048576 bytes, so that
    // transfers with and without a partial last block occur.
    for (const std::size_t size : {0U, 1U, 1024U, 1025U, 1U << 20}) {
        SCOPED_TRACE(size);
        const std::string file = name("binary-" + std::to_string(size));
        const std::string bytes = test::sampleBytes(size);
        writeFile(local(file), bytes);
        ASSERT_EQ(test::upload(peer(), local(file), "C:/www/" + file, options(1)), kOk);
        EXPECT_EQ(readFile(peer().www / file), bytes);
        // Removes the original so that the comparison below can succeed only with bytes the
        // download wrote.
        std::filesystem::remove(local(file));
        ASSERT_EQ(test::download(peer(), "C:/www/" + file, local(file), options(1)), kOk);
        EXPECT_EQ(readFile(local(file)), bytes);
    }
}

// A Shift_JIS text in LF lines without half-width katakana (ISO-2022-JP has none), with its
// ISO-2022-JP and EUC-JP forms from iconv. iconv starts in ASCII without an escape; the device
// side's ISO-2022-JP text opens with ESC ( B, which conversion A writes and C needs.
struct JapaneseText {
    std::string sjis;
    std::string jis;
    std::string euc;
};

JapaneseText japaneseText() {
    // Starts with ASCII and ends each line in ASCII. A closes kanji state before the line feed, as
    // iconv does, so the opening escape is the one difference between their JIS texts.
    const std::string sjis =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
        "<\x90\xdd\x92\xe8>\x82\xa0\x82\xa2\x82\xa4 \x8a\xbf\x8e\x9a</\x90\xdd\x92\xe8>\n"
        "\x83\x65\x83\x58\x83\x67 line 3\n";
    return {sjis, "\x1B(B" + *test::IconvOracle("SHIFT_JIS", "ISO-2022-JP").convert(sjis),
            *test::IconvOracle("SHIFT_JIS", "EUC-JP").convert(sjis)};
}

TEST_P(OvFtpClientPeers, TextInEveryConversionMode) {
    const JapaneseText text = japaneseText();
    // mode: the content on the sending side and what the receiving side gets.
    const std::array<std::pair<std::string, std::string>, 5> modes = {
        std::pair{text.sjis, text.sjis}, std::pair{text.sjis, text.jis},
        std::pair{text.sjis, text.euc}, std::pair{text.jis, text.sjis},
        std::pair{text.euc, text.sjis}};
    // The same table serves both directions because the mode describes the change from sender to
    // receiver: 0 leaves the text alone, 1 and 2 turn Shift_JIS into JIS and EUC, and 3 and 4 turn
    // them back.
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        const std::string file = name("text-" + std::to_string(mode));
        const auto& [sent, got] = modes[static_cast<std::size_t>(mode)];
        writeFile(local(file), sent);
        ASSERT_EQ(test::upload(peer(), local(file), "C:/www/" + file, options(0, mode)), kOk);
        EXPECT_EQ(readFile(peer().www / file), got);

        // After the upload the server holds the converted text, so the source form is put back.
        // Otherwise mode 1, for example, would treat JIS text as Shift_JIS.
        writeFile(peer().www / file, sent);
        std::filesystem::remove(local(file));
        ASSERT_EQ(test::download(peer(), "C:/www/" + file, local(file), options(0, mode)), kOk);
        EXPECT_EQ(readFile(local(file)), got);
    }
}

// A text of some hundred kilobytes is read, sent, received and written in chunks; lines of
// different lengths put two-byte characters and escape sequences across every kind of cut.
TEST_F(OvFtpClientTest, LongTextInEveryConversionMode) {
    const JapaneseText line = japaneseText();
    std::string sjis;
    // Puts 0 to 6 letters before each copy of the text, so the same characters fall at shifting
    // offsets. The loop stops at the first length of 300000 bytes or more.
    for (int i = 0; sjis.size() < 300000; ++i) {
        sjis += std::string(static_cast<std::size_t>(i % 7), 'x') + line.sjis;
    }
    // Converts the whole text at once, since gluing together converted lines would repeat the
    // opening ESC ( B in the JIS form.
    const JapaneseText text{sjis,
                            "\x1B(B" + *test::IconvOracle("SHIFT_JIS", "ISO-2022-JP").convert(sjis),
                            *test::IconvOracle("SHIFT_JIS", "EUC-JP").convert(sjis)};
    const std::array<std::pair<std::string, std::string>, 5> modes = {
        std::pair{text.sjis, text.sjis}, std::pair{text.sjis, text.jis},
        std::pair{text.sjis, text.euc}, std::pair{text.jis, text.sjis},
        std::pair{text.euc, text.sjis}};
    const CallOptions options{.host = "127.0.0.1", .binary = 0, .passive = 1, .mode = 0};
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        const std::string file = "long-text-" + std::to_string(mode);
        const auto& [sent, got] = modes[static_cast<std::size_t>(mode)];
        // The shared options are constant, so each round changes the mode in a copy.
        CallOptions inMode = options;
        inMode.mode = mode;
        writeFile(local(file), sent);
        ASSERT_EQ(test::upload(pyftpdlib(), local(file), "C:/www/" + file, inMode), kOk);
        // Compares inside EXPECT_TRUE, so a failure reports false and does not print two texts of
        // several hundred kilobytes.
        EXPECT_TRUE(readFile(pyftpdlib().www / file) == got);

        writeFile(pyftpdlib().www / file, sent);
        ASSERT_EQ(test::download(pyftpdlib(), "C:/www/" + file, local(file), inMode), kOk);
        EXPECT_TRUE(readFile(local(file)) == got);
    }
}

// The remote name goes to EUC-JP on upload in mode 2 and on download in mode 4.
TEST_P(OvFtpClientPeers, EucJpRemoteName) {
    const JapaneseText text = japaneseText();
    // Both names begin with the same hiragana, 82 A0 in Shift_JIS and A4 A2 in EUC-JP. The ASCII
    // remainder has the same bytes in either encoding.
    const std::string sjisName = "\x82\xa0" + name("-name") + ".xml";
    const std::string eucName = "\xa4\xa2" + name("-name") + ".xml";
    writeFile(local("euc-source"), text.sjis);
    ASSERT_EQ(test::upload(peer(), local("euc-source"), "C:\\www\\" + sjisName, options(0, 2)),
              kOk);
    // Reading under the EUC name checks two things at once: that the name was converted and that
    // the content was.
    EXPECT_EQ(readFile(peer().www / eucName), text.euc);
    // The call gets the Shift_JIS name, yet the server's file has the EUC one, so the download
    // succeeds only if mode 4 converts the name before asking for it.
    ASSERT_EQ(test::download(peer(), "C:\\www\\" + sjisName, local("euc-back"), options(0, 4)),
              kOk);
    EXPECT_EQ(readFile(local("euc-back")), text.sjis);
}

TEST_P(OvFtpClientPeers, RemoteFolderMustExist) {
    const std::string file = name("folder");
    writeFile(local(file), "x");
    EXPECT_EQ(test::upload(peer(), local(file), "C:/missing/" + file, options(1)), kRemoteFailed);
    // Without a slash the check tries to enter the path itself.
    EXPECT_EQ(test::upload(peer(), local(file), file, options(1)), kRemoteFailed);
    EXPECT_EQ(test::download(peer(), "C:/missing/" + file, local(file), options(1)), kRemoteFailed);
    // The folder exists this time but the file does not, because neither upload above was stored;
    // a missing file gives the same result as a missing folder.
    EXPECT_EQ(test::download(peer(), "C:/www/" + file, local(file), options(1)), kRemoteFailed);
    // Also shows that the refused uploads and downloads left no empty file on the server.
    EXPECT_FALSE(std::filesystem::exists(peer().www / file));
}

TEST_P(OvFtpClientPeers, EmptyFiles) {
    const std::string file = name("empty");
    writeFile(local(file), "");
    // Binary moves an empty file; ASCII refuses it before the remote file is opened.
    EXPECT_EQ(test::upload(peer(), local(file), "C:/www/" + file + ".ascii", options(0)),
              kTemporaryCopyFailed);
    // The missing remote file proves that the upload was refused before anything was opened on the
    // server.
    EXPECT_FALSE(std::filesystem::exists(peer().www / (file + ".ascii")));
    // An empty file is a valid binary transfer, so the server must end up with a file of that name
    // even though no byte is sent.
    EXPECT_EQ(test::upload(peer(), local(file), "C:/www/" + file, options(1)), kOk);
    EXPECT_TRUE(std::filesystem::exists(peer().www / file));
    std::filesystem::remove(local(file));
    EXPECT_EQ(test::download(peer(), "C:/www/" + file, local(file), options(1)), kOk);
    EXPECT_TRUE(std::filesystem::exists(local(file)));
    // ASCII writes the empty local file, then fails.
    writeFile(local(file), "old content");
    EXPECT_EQ(test::download(peer(), "C:/www/" + file, local(file), options(0)),
              kTemporaryCopyFailed);
    // A failed ASCII download of an empty file still costs the old local content, so callers
    // cannot count on it surviving an error.
    EXPECT_EQ(readFile(local(file)), "");
}

// Combining two booleans gives four cases, with names such as DevicePassive and PyftpdlibActive.
INSTANTIATE_TEST_SUITE_P(Servers, OvFtpClientPeers,
                         testing::Combine(testing::Bool(), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "Device" : "Pyftpdlib") +
                                    (std::get<1>(info.param) ? "Passive" : "Active");
                         });

// ---- The simulated device only ----

TEST_F(OvFtpClientTest, UploadEntersTheFolderAndComesBack) {
    writeFile(local("route.xml"), "<a/>\n");
    // The device is shared by the suite and its command list keeps growing, so the position is
    // noted to leave out what earlier tests sent.
    const std::size_t before = s_device->commands().size();
    ASSERT_EQ(test::upload(device(), local("route.xml"), "C:\\www\\route.xml",
                           {.host = "127.0.0.1", .binary = 0, .passive = 0, .mode = 0}),
              kOk);
    // Keeps one copy of the list, because the two iterators below have to come from the same
    // container.
    const auto all = s_device->commands();
    std::vector<std::string> commands(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const std::vector<std::string> expected = {"PWD", "CWD C:/www", "CWD /", "TYPE A"};
    // Starts at PWD so that the login commands before it do not matter to the comparison.
    const auto pwd = std::find(commands.begin(), commands.end(), "PWD");
    // Guards the indexing up to pwd[5]. If PWD was never sent, the distance is 0 and the test
    // stops here.
    ASSERT_GE(commands.end() - pwd, 6);
    EXPECT_EQ(std::vector<std::string>(pwd, pwd + 4), expected);
    // The last two numbers carry the client's port, high byte first, and change from run to run:
    // port 50000 would be sent as 195,80, since 195 * 256 + 80 = 50000. Hence just the address
    // part is compared.
    EXPECT_TRUE(pwd[4].starts_with("PORT 127,0,0,1,")) << pwd[4];
    // The file is stored under its full path with forward slashes, which works from the starting
    // folder that the client has returned to.
    EXPECT_EQ(pwd[5], "STOR C:/www/route.xml");
}

TEST_F(OvFtpClientTest, DownloadLookupIgnoresLetterCase) {
    // The folder is declared before the device that serves it, so it is destroyed after the
    // device.
    test::TempFolder root;
    devsim::FtpDevice fat({.root = root.path(),
                           .listFormat = devsim::FtpListFormat::Dos,
                           .caseInsensitiveNames = true});
    const std::string bytes = test::sampleBytes(3000);
    writeFile(fat.wwwFolder() / "a.xml", bytes);
    // Borrows the login of the shared device and changes the port alone, so the call goes to the
    // device made here.
    FtpPeer peer = device();
    peer.port = fat.port();
    ASSERT_EQ(test::download(peer, "C:/www/A.XML", local("case.xml")), kOk);
    EXPECT_EQ(readFile(local("case.xml")), bytes);
    // The file is fetched under the name as given.
    const auto commands = fat.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "RETR C:/www/A.XML"), commands.end());
}

TEST_F(OvFtpClientTest, EmptyPasswordIsSentAsGiven) {
    test::TempFolder root;
    // This device expects an empty password, so the upload succeeds only if the client sends it
    // unchanged and does not refuse or replace it.
    devsim::FtpDevice open({.password = "", .root = root.path()});
    writeFile(local("open.bin"), "x");
    FtpPeer peer = device();
    peer.port = open.port();
    peer.password = "";
    EXPECT_EQ(test::upload(peer, local("open.bin"), "C:/www/open.bin"), kOk);
}

TEST_F(OvFtpClientTest, DroppedDataConnection) {
    const std::string bytes = test::sampleBytes(10000);
    writeFile(local("drop.bin"), bytes);
    writeFile(device().www / "drop.bin", bytes);
    // Makes the shared device cut data connections after 4096 bytes. The checks that follow are
    // non-fatal, so the reset is always reached; a fatal one would leave the fault active for
    // later tests.
    s_device->setFaults({.dropDataAfter = 4096});
    // An upload fails; a download keeps what arrived.
    EXPECT_EQ(test::upload(device(), local("drop.bin"), "C:/www/drop-up.bin"), kRemoteFailed);
    EXPECT_EQ(test::download(device(), "C:/www/drop.bin", local("drop-down.bin")), kOk);
    s_device->setFaults({});
    // Of 10000 bytes the first 4096 arrive and the call still returns kOk, so a caller cannot
    // recognise a shortened download by the result alone.
    EXPECT_EQ(readFile(local("drop-down.bin")), bytes.substr(0, 4096));
}

}  // namespace
