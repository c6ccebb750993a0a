// The backup folder's pieces: SHA-256 against coreutils' sha256sum, the manifest, the folder's
// mode and its listing of hosts.

#include "fleet/backup_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

#include "fleet/sha256.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::fleet {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

// SHA-256 works in 64-byte blocks and appends one marker byte and an 8-byte length. 55 bytes still
// fit one block, 55+1+8 = 64, while 56 need a second; 119 and 120 are the same step one block
// later.
TEST(Sha256, AgreesWithSha256sumAcrossTheBlockBoundaries) {
    for (const std::size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1000, 70000}) {
        SCOPED_TRACE(size);
        const std::string bytes = test::sampleBytes(size);
        const auto sum =
            test::runProgram("/usr/bin/sha256sum", {"-"}, {}, std::chrono::seconds(10), bytes);
        ASSERT_EQ(sum.exitStatus, 0);
        // sha256sum prints 64 hex digits followed by the file name, so only the digits are
        // compared.
        EXPECT_EQ(sha256Hex(bytes), sum.out.substr(0, 64));
    }
    // A fixed digest that does not depend on the external program.
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(BackupFolder, IsMadeForTheUserOnlyAndListsItsHosts) {
    TempFolder temp;
    // The parent "a" does not exist yet either, so the call has to make both levels.
    const auto folder = temp.path() / "a" / "backups";
    ASSERT_EQ(prepareBackupFolder(folder), std::nullopt);
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ::chmod(folder.c_str(), 0755);
    // The folder exists now and was opened up to 0755 just before; preparing it again must narrow
    // it back to 0700.
    ASSERT_EQ(prepareBackupFolder(folder), std::nullopt);
    ::stat(folder.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A plain file where the folder should be must give an error instead of being replaced.
    writeFile(temp.path() / "file", "x");
    EXPECT_TRUE(prepareBackupFolder(temp.path() / "file").has_value());

    BackupRecord record;
    record.host = "10.0.0.2";
    ASSERT_TRUE(saveBackup(folder, "ip_addr_self=10.0.0.2\r\n", record));
    EXPECT_TRUE(record.hasFile);
    // 13 characters of name and equals sign, 8 of address and 2 for the line end make 23; the
    // carriage return is kept as it is.
    EXPECT_EQ(record.size, 23u);
    EXPECT_EQ(readFile(folder / "10.0.0.2.txt"), "ip_addr_self=10.0.0.2\r\n");
    writeFile(folder / "10.0.0.10.txt", "ip_addr_self=10.0.0.10\r\n");
    writeFile(folder / "notes.md", "-");
    // A name counts only if it ends in .txt, so an unfinished file beside the real one does not
    // add a host.
    writeFile(folder / "10.0.0.2.txt.Ab12Cd", "a file being written");
    EXPECT_EQ(backedUpHosts(folder), (std::vector<std::string>{"10.0.0.10", "10.0.0.2"}));

    BackupRecord kept;
    kept.host = "10.0.0.10";
    // This file was not written by saveBackup, so size and digest have to come from the file
    // itself.
    describeKeptBackup(folder, kept);
    EXPECT_TRUE(kept.hasFile);
    EXPECT_EQ(kept.sha256, sha256Hex("ip_addr_self=10.0.0.10\r\n"));
    BackupRecord none;
    none.host = "10.0.0.11";
    describeKeptBackup(folder, none);
    EXPECT_FALSE(none.hasFile);
}

TEST(BackupFolder, ManifestListsEachHostInOrder) {
    BackupRecord saved{.host = "10.0.0.2",
                       .saved = true,
                       .result = "Reception Successful",
                       .time = "2026-12-16T08:30:05Z",
                       .hasFile = true,
                       .size = 466,
                       .sha256 = "ab12"};
    // hasFile is left at its default, which must turn file, size and digest into null. The quotes
    // in the host name check the escaping.
    BackupRecord failed;
    failed.host = "rx5-\"a\"";
    failed.result = "Network Details : Communication Error(Connection Error)";
    failed.time = "2026-12-16T08:30:08Z";
    EXPECT_EQ(manifestText({saved, failed}),
              "{\"hosts\": [\n"
              "  {\"host\": \"10.0.0.2\", \"result\": \"Reception Successful\", \"time\": "
              "\"2026-12-16T08:30:05Z\", \"file\": \"10.0.0.2.txt\", \"size\": 466, \"sha256\": "
              "\"ab12\"},\n"
              "  {\"host\": \"rx5-\\\"a\\\"\", \"result\": \"Network Details : Communication "
              "Error(Connection Error)\", \"time\": \"2026-12-16T08:30:08Z\", \"file\": null, "
              "\"size\": null, \"sha256\": null}\n"
              "]}\n");
    EXPECT_EQ(manifestText({}), "{\"hosts\": [\n]}\n");
    // The seconds past the last midnight are 30605, which is 8 h 30 min 5 s.
    EXPECT_EQ(utcTimeText(std::chrono::system_clock::from_time_t(1797409805)),
              "2026-12-16T08:30:05Z");
}

// Only host and time vary, so records in the manifest tests differ in nothing else.
BackupRecord savedRecord(std::string host, std::string time) {
    return {.host = std::move(host),
            .saved = true,
            .result = "Reception Successful",
            .time = std::move(time),
            .hasFile = true,
            .size = 10,
            .sha256 = "cd34"};
}

// A run updates its hosts' entries in place and keeps the other hosts' as they were.
TEST(BackupFolder, ManifestKeepsTheHostsOfEarlierRuns) {
    TempFolder folder;
    const auto a = savedRecord("10.0.0.1", "2026-12-16T08:00:00Z");
    const auto b = savedRecord("10.0.0.2", "2026-12-16T08:00:01Z");
    ASSERT_TRUE(updateManifest(folder.path(), {a, b}));
    const auto newB = savedRecord("10.0.0.2", "2026-12-16T09:00:00Z");
    const auto c = savedRecord("rx5-c", "2026-12-16T09:00:01Z");
    // The new host is passed first on purpose: the result must not follow the order of the call,
    // and b's entry must be replaced, not doubled.
    ASSERT_TRUE(updateManifest(folder.path(), {c, newB}));
    EXPECT_EQ(readFile(folder.path() / "manifest.json"), manifestText({a, newB, c}));
}

// Runs into one folder at the same time, one host each (as one task per device does), lose
// none of each other's entries.
TEST(BackupFolder, RunsAtTheSameTimeAddUp) {
    TempFolder folder;
    constexpr int kRuns = 16;
    std::vector<std::thread> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.emplace_back([&folder, run] {
            // updateManifest has to read the earlier entries and write them back with its own.
            // Without the lock two runs could start from the same text and the later write would
            // drop the other's host. The lock lives until the lambda ends, so it covers the whole
            // update.
            const BackupFolderLock lock(folder.path());
            ASSERT_TRUE(lock.held());
            ASSERT_TRUE(
                updateManifest(folder.path(), {savedRecord("rx5-" + std::to_string(run), "t")}));
        });
    }
    // All threads must be done before the manifest is read, and before the folder they refer to
    // goes away.
    for (auto& run : runs) {
        run.join();
    }
    const std::string manifest = readFile(folder.path() / "manifest.json");
    for (int run = 0; run < kRuns; ++run) {
        // The closing quote and comma are part of the search, or "rx5-1" would also be found
        // inside "rx5-10".
        EXPECT_NE(manifest.find("{\"host\": \"rx5-" + std::to_string(run) + "\","),
                  std::string::npos)
            << run;
    }
}

}  // namespace
}  // namespace rx5::fleet
