// The exported calls across threads: progress and cancel read and set by another thread while a
// transfer runs, and the refusal of a second transfer to the same host. Slow servers (the
// simulated device's slow switch, pyftpdlib's throttled data channel) keep each transfer running
// long enough to be watched.
#include "OvFtpClientS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "devsim/ftp_device.h"
#include "tests/ftp_client/hostile_ftp_peer.h"
#include "tests/ftp_client/library_calls.h"
#include "tests/ftp_client/library_test.h"
#include "tests/support/poll_until.h"
#include "tests/support/pyftpdlib_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

namespace test = rx5::test;

using namespace std::chrono_literals;
using ovftp::kHostBusy;
using ovftp::kNoStatusEntry;
using ovftp::kOk;
using test::FtpPeer;
using test::pollUntil;
using test::Progress;
using test::progressOf;
using test::readFile;
using test::writeFile;

constexpr std::size_t kMiB = 1 << 20;
const std::string kHost = "127.0.0.1";

// Bounds every wait for a transfer to reach a point, so a broken transfer fails the test.
constexpr auto kWaitLimit = 60s;

// A transfer call on a thread of its own.
class RunningCall final {
public:
    explicit RunningCall(std::function<int()> call)
        : m_thread([this, call = std::move(call)] {
              m_result = call();
              m_done = true;
          }) {}

    bool done() const { return m_done; }
    int result() {
        m_thread.join();
        return m_result;
    }

private:
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{1};
    std::jthread m_thread;
};

// What another thread saw of a transfer's progress: 0 of 0 before the first block, counts that
// only grow, the number of blocks fixed once set, and 0 of 0 again once the entry is released.
class ProgressWatch final {
public:
    void look(const std::string& host) {
        const Progress now = progressOf(host);
        if (now == Progress{0, 0}) {
            m_released = m_total != 0;
            return;
        }
        EXPECT_FALSE(m_released) << "counts after the entry was released";
        EXPECT_TRUE(m_total == 0 || m_total == now.totalBlocks) << now.totalBlocks;
        EXPECT_GE(now.blocksDone, m_done);
        EXPECT_LE(now.blocksDone, now.totalBlocks);
        m_total = now.totalBlocks;
        m_done = now.blocksDone;
    }
    int totalBlocks() const { return m_total; }
    int blocksDone() const { return m_done; }

private:
    int m_total = 0;
    int m_done = 0;
    bool m_released = false;
};

class OvFtpClientThreaded : public test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        s_device->setFaults({});
    }
};

// The device holds the data connection: the upload fills the socket buffers between the two
// and waits there. 8 MiB is more than any buffers hold. Blocks count once the device's side
// has acknowledged them, which its receive buffer does for a few KiB at least.
TEST_F(OvFtpClientThreaded, CancelStopsAnUploadBetweenBlocks) {
    constexpr std::size_t kSize = 8 * kMiB;
    const std::string bytes = test::sampleBytes(kSize);
    writeFile(local("cancel-up.bin"), bytes);
    for (const int passive : {0, 1}) {
        SCOPED_TRACE(passive);
        s_device->setFaults({.holdData = true});
        RunningCall upload([&] {
            return test::upload(device(), local("cancel-up.bin"), "C:/www/cancel-up.bin",
                                {.host = kHost, .binary = 1, .passive = passive, .mode = 0});
        });
        ProgressWatch watch;
        ASSERT_TRUE(pollUntil(
            [&] {
                watch.look(kHost);
                return watch.blocksDone() >= 4 || upload.done();
            },
            kWaitLimit));
        OvFtpClient_Cancel(kHost.c_str());
        s_device->setFaults({});
        EXPECT_EQ(upload.result(), kOk);
        EXPECT_EQ(watch.totalBlocks(), 8 * 1024);
        EXPECT_EQ(progressOf(kHost), (Progress{0, 0}));
        // The remote file holds the blocks written before the request, and only those.
        const std::string remote = readFile(device().www / "cancel-up.bin");
        EXPECT_GE(remote.size(), static_cast<std::size_t>(watch.blocksDone()) * 1024U);
        EXPECT_LT(remote.size(), kSize);
        EXPECT_EQ(remote.size() % 1024, 0U);
        EXPECT_TRUE(remote == bytes.substr(0, remote.size()));
    }
}

// pyftpdlib sends 256 KiB a second: a 1 MiB download runs for about four.
TEST_F(OvFtpClientThreaded, CancelStopsADownloadBetweenBlocks) {
    test::TempFolder root;
    std::filesystem::create_directories(root.path() / "C:" / "www");
    test::PyftpdlibServer throttled({.root = root.path(), .writeLimit = 256 * 1024});
    ASSERT_NE(throttled.port(), 0) << throttled.error();
    const FtpPeer peer{throttled.port(), root.path() / "C:" / "www", "rx5-user", "rx5-pass"};
    const std::string bytes = test::sampleBytes(kMiB);
    writeFile(peer.www / "cancel-down.bin", bytes);

    RunningCall download(
        [&] { return test::download(peer, "C:/www/cancel-down.bin", local("cancel-down.bin")); });
    ProgressWatch watch;
    ASSERT_TRUE(pollUntil(
        [&] {
            watch.look(kHost);
            return watch.blocksDone() >= 50 || download.done();
        },
        kWaitLimit));
    OvFtpClient_Cancel(kHost.c_str());
    EXPECT_EQ(download.result(), kOk);
    EXPECT_EQ(progressOf(kHost), (Progress{0, 0}));
    // The local file receives the blocks read before the request.
    const std::string received = readFile(local("cancel-down.bin"));
    EXPECT_GE(received.size(), 50 * 1024U);
    EXPECT_LT(received.size(), kMiB);
    EXPECT_EQ(received.size() % 1024, 0U);
    EXPECT_TRUE(received == bytes.substr(0, received.size()));
}

// A cancel request while a block is on its way: that block still counts, and the local file
// gets exactly the blocks counted, none of the bytes that came after them, in either type. The
// peer sends 3000 bytes, waits until two blocks are counted, asks for the cancel and sends the
// rest at once.
TEST_F(OvFtpClientThreaded, CancelledDownloadKeepsExactlyTheCountedBlocks) {
    std::string file;
    for (int line = 0; file.size() < 5000; ++line) {
        file += "line " + std::to_string(line) + "\n";
    }
    file.resize(5000);
    for (const int binary : {1, 0}) {
        SCOPED_TRACE(binary);
        test::FtpPeerScript script;
        script.listing = std::string("-rw-r--r-- 1 owner group 5000 Feb  2 12:00 a.txt\r\n");
        script.file = file;
        script.midFileAt = 3000;
        script.midFile = [] {
            pollUntil([] { return progressOf(kHost).blocksDone == 2; }, kWaitLimit);
            OvFtpClient_Cancel(kHost.c_str());
        };
        test::HostileFtpPeer peer(script);
        ASSERT_TRUE(peer.ready());
        const FtpPeer server{peer.port(), {}, "user", "password"};
        EXPECT_EQ(test::download(server, "C:/www/a.txt", local("cancel-mid.txt"),
                                 {.host = kHost, .binary = binary, .passive = 1, .mode = 0}),
                  kOk);
        EXPECT_EQ(readFile(local("cancel-mid.txt")), file.substr(0, 3 * 1024));
    }
}

struct BlockCase {
    std::size_t size;
    int blocks;
    friend void PrintTo(const BlockCase& block, std::ostream* out) {
        *out << block.size << " bytes";
    }
};

class OvFtpClientBlocks : public OvFtpClientThreaded,
                          public testing::WithParamInterface<BlockCase> {};

// Every reply of the device comes 100 ms late, so the counts of the last block stay visible
// while the transfer waits for its final reply.
TEST_P(OvFtpClientBlocks, ProgressCountsBlocksOf1024Bytes) {
    const auto [size, blocks] = GetParam();
    s_device->setFaults({.replyDelay = 100ms});
    const std::string name = "blocks-" + std::to_string(size);
    writeFile(local(name), test::sampleBytes(size));
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up);
        RunningCall call([&] {
            return up ? test::upload(device(), local(name), "C:/www/" + name)
                      : test::download(device(), "C:/www/" + name, local(name));
        });
        ProgressWatch watch;
        while (!call.done()) {
            watch.look(kHost);
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(call.result(), kOk);
        EXPECT_EQ(watch.totalBlocks(), blocks);
        EXPECT_EQ(watch.blocksDone(), blocks);
        EXPECT_EQ(progressOf(kHost), (Progress{0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OvFtpClientBlocks,
                         testing::Values(BlockCase{0, 0}, BlockCase{1, 1}, BlockCase{1024, 1},
                                         BlockCase{1025, 2}, BlockCase{kMiB, 1024}),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return "Bytes" + std::to_string(info.param.size);
                         });

// An upload to a small device that holds its data a while and then takes it at its own pace:
// its receive window takes a few blocks, so the count stays below the total while the device
// holds, grows as the device takes the rest, and reaches the total before the call returns. The
// text is of empty lines, twice as long on the wire as in the file: its count follows the file,
// so it holds at half the blocks of the binary file. Replies come 100 ms late, so that the last
// count stays visible while the call waits for the final reply.
TEST_F(OvFtpClientThreaded, UploadCountsTheBlocksTheDeviceTook) {
    constexpr std::size_t kSize = 256 * 1024;
    constexpr int kBlocks = 256;
    constexpr devsim::FtpFaults kSlow{.replyDelay = 100ms, .blockDelay = 1ms};
    const std::string emptyLines(kSize, '\n');
    int heldBinary = 0;
    // Binary in passive mode, then text in active mode as the XML updater sends it.
    for (const int binary : {1, 0}) {
        SCOPED_TRACE(binary);
        const std::string name = binary == 1 ? "held.bin" : "held.txt";
        const std::string bytes = binary == 1 ? test::sampleBytes(kSize) : emptyLines;
        writeFile(local(name), bytes);
        devsim::FtpFaults held = kSlow;
        held.holdData = true;
        s_device->setFaults(held);
        RunningCall upload([&] {
            return test::upload(device(), local(name), "C:/www/" + name,
                                {.host = kHost, .binary = binary, .passive = binary, .mode = 0});
        });
        ProgressWatch watch;
        ASSERT_TRUE(pollUntil(
            [&] {
                watch.look(kHost);
                return watch.totalBlocks() != 0 || upload.done();
            },
            kWaitLimit));
        for (int look = 0; look < 100; ++look) {
            watch.look(kHost);
            std::this_thread::sleep_for(1ms);
        }
        const int whileHeld = watch.blocksDone();
        EXPECT_LT(whileHeld, kBlocks);

        s_device->setFaults(kSlow);
        std::set<int> counts;
        while (!upload.done()) {
            watch.look(kHost);
            counts.insert(watch.blocksDone());
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(upload.result(), kOk);
        EXPECT_EQ(watch.totalBlocks(), kBlocks);
        EXPECT_EQ(watch.blocksDone(), kBlocks);
        EXPECT_GE(counts.size(), 5U) << "the count grew as the device took the blocks";
        EXPECT_TRUE(readFile(device().www / name) == bytes);
        if (binary == 1) {
            heldBinary = whileHeld;
        } else {
            EXPECT_GE(heldBinary, 2);
            EXPECT_LE(2 * whileHeld, heldBinary);
        }
    }
}

// Uploads to a real server nobody here wrote (pyftpdlib) end with the file whole, in both types
// and modes, and the count another thread sees only grows and stays within the total. The text
// mixes LF and CR LF lines, so its bytes on the wire are not those of the file.
TEST_F(OvFtpClientThreaded, UploadsToARealServerEndWhole) {
    test::TempFolder root;
    std::filesystem::create_directories(root.path() / "C:" / "www");
    test::PyftpdlibServer server({.root = root.path()});
    ASSERT_NE(server.port(), 0) << server.error();
    const FtpPeer peer{server.port(), root.path() / "C:" / "www", "rx5-user", "rx5-pass"};
    std::string text;
    for (int line = 0; text.size() < kMiB; ++line) {
        text += "<line n=\"" + std::to_string(line) + (line % 3 == 0 ? "\"/>\r\n" : "\"/>\n");
    }
    for (const int binary : {1, 0}) {
        const std::string bytes = binary == 1 ? test::sampleBytes(kMiB + 1) : text;
        // pyftpdlib stores a text's line ends as LF.
        std::string stored = bytes;
        if (binary == 0) {
            std::erase(stored, '\r');
        }
        writeFile(local("real.bin"), bytes);
        for (const int passive : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "binary " << binary << ", passive " << passive);
            RunningCall upload([&] {
                return test::upload(
                    peer, local("real.bin"), "C:/www/real.bin",
                    {.host = kHost, .binary = binary, .passive = passive, .mode = 0});
            });
            ProgressWatch watch;
            while (!upload.done()) {
                watch.look(kHost);
                std::this_thread::sleep_for(1ms);
            }
            EXPECT_EQ(upload.result(), kOk);
            // The blocks are those of the file, not of its bytes on the wire.
            EXPECT_TRUE(watch.totalBlocks() == 0 ||
                        watch.totalBlocks() == static_cast<int>((bytes.size() + 1023) / 1024));
            EXPECT_TRUE(readFile(peer.www / "real.bin") == stored);
        }
    }
}

TEST_F(OvFtpClientThreaded, SecondTransferToTheSameHostIsRefused) {
    s_device->setFaults({.blockDelay = 2ms});
    writeFile(local("busy.bin"), test::sampleBytes(kMiB));
    writeFile(local("other.bin"), "another host text");
    RunningCall first([&] { return test::upload(device(), local("busy.bin"), "C:/www/busy.bin"); });
    ASSERT_TRUE(
        pollUntil([&] { return progressOf(kHost).blocksDone >= 10 || first.done(); }, kWaitLimit));

    EXPECT_EQ(test::upload(device(), local("busy.bin"), "C:/www/busy2.bin"), kHostBusy);
    EXPECT_EQ(test::download(device(), "C:/www/busy.bin", local("busy2.bin")), kHostBusy);
    // The running transfer's entry is untouched.
    const Progress still = progressOf(kHost);
    EXPECT_EQ(still.totalBlocks, 1024);
    EXPECT_GE(still.blocksDone, 10);
    // Another host text for the same server is another transfer.
    EXPECT_EQ(test::upload(device(), local("other.bin"), "C:/www/other.bin",
                           {.host = "localhost", .binary = 1, .passive = 1, .mode = 0}),
              kOk);
    EXPECT_EQ(readFile(device().www / "other.bin"), "another host text");

    OvFtpClient_Cancel(kHost.c_str());
    EXPECT_EQ(first.result(), kOk);
}

// A device on every local address, so that the host texts 127.0.0.1 to 127.0.0.101 name 101
// transfers to it. Its replies come a second late until the 101st call has taken its place:
// none of the first hundred can end before that.
TEST_F(OvFtpClientThreaded, NoEntryIsFreeWhileAHundredTransfersRun) {
    test::TempFolder root;
    devsim::FtpDevice wide({.listenAddress = "0.0.0.0", .root = root.path()});
    ASSERT_NE(wide.port(), 0) << wide.errorText();
    wide.setFaults({.replyDelay = 1s});
    const FtpPeer peer{wide.port(), wide.wwwFolder(), "vyx-user", "qmr-tulvex"};
    writeFile(local("hundred.bin"), "one of a hundred");
    writeFile(peer.www / "kept.bin", "kept");
    // Each call takes its entry before it connects and sends USER.
    const auto logins = [&wide](std::ptrdiff_t count) {
        return pollUntil(
            [&] {
                const auto commands = wide.commands();
                return std::count(commands.begin(), commands.end(), "USER vyx-user") >= count;
            },
            kWaitLimit);
    };
    std::vector<std::unique_ptr<RunningCall>> running;
    for (int i = 1; i <= 100; ++i) {
        running.push_back(std::make_unique<RunningCall>([&peer, i] {
            return test::upload(peer, local("hundred.bin"), "C:/www/h" + std::to_string(i),
                                {.host = "127.0.0." + std::to_string(i)});
        }));
    }
    ASSERT_TRUE(logins(100));
    RunningCall last([&peer] {
        return test::upload(peer, local("hundred.bin"), "C:/www/kept.bin", {.host = "127.0.0.101"});
    });
    ASSERT_TRUE(logins(101));
    wide.setFaults({});
    EXPECT_EQ(last.result(), kNoStatusEntry);
    // Refused before the remote file was opened, which would have emptied it.
    EXPECT_EQ(readFile(peer.www / "kept.bin"), "kept");
    for (const auto& call : running) {
        EXPECT_EQ(call->result(), kOk);
    }
}

}  // namespace
