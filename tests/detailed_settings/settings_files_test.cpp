/*
 * Checks the file handling behind the detailed settings against a real temporary folder: how
 * history names map to entries, how a file is replaced, and how the reception, send and history
 * files feed one another. Setting.txt is what a restore writes and what the send file is made
 * from, Setting_o.txt is the send file, and a SettingH_ file keeps a copy of it for one address.
 * Each test makes its own folder, so none depends on what another left there.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings_utility/detailed_settings/settings_files.h"
#include "tests/detailed_settings/data_folder.h"

namespace rx5::detailed {
namespace {

using test::DataFolder;

// The mask drops the file type bits, so the result compares directly with a mode such as 0600. If
// stat fails, the failure names the path.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(SettingsHistoryNames, BothWays) {
    struct Case {
        const char* file;
        std::optional<std::string> entry;
    };
    // Prefix and ending must both match in full and in letter case, so a leftover .txt.tmp is no
    // entry. An empty middle part still counts as an entry, with an empty name.
    const Case cases[] = {
        {"SettingH_192_168_1_5.txt", "192.168.1.5"},
        {"SettingH_10_0_0_7.txt", "10.0.0.7"},
        {"SettingH_.txt", ""},
        {"SettingH_a.b.txt", "a.b"},  // its entry leads to SettingH_a_b.txt
        {"SettingH.txt", std::nullopt},
        {"Setting.txt", std::nullopt},
        {"SettingH_1_2_3_4.txt.tmp", std::nullopt},
        {"settingh_1_2_3_4.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(historyEntryName(c.file), c.entry) << c.file;
    }
    EXPECT_EQ(historyFileName("192.168.1.5"), "SettingH_192_168_1_5.txt");
    EXPECT_EQ(historyFileName("a.b"), "SettingH_a_b.txt");

    EXPECT_EQ(historyFileNameForAddress("192.168.1.20"), "SettingH_192_168_1_20.txt");
    // The octets are read as decimal numbers, so 010 becomes 10 and 000 becomes 0, and both
    // spellings of an address lead to one history file.
    EXPECT_EQ(historyFileNameForAddress("010.000.0.7"), "SettingH_10_0_0_7.txt");
    // Without four numeric octets there is no file name at all, rather than one built from the
    // text.
    EXPECT_EQ(historyFileNameForAddress("dev.example"), std::nullopt);
    EXPECT_EQ(historyFileNameForAddress("1.2.3"), std::nullopt);
}

TEST(SettingsFiles, ReplacingWritesAPrivateFileWhole) {
    DataFolder folder;
    folder.write("Setting.txt", "old");
    ::chmod(folder.file("Setting.txt").c_str(), 0644);
    // The old file was just opened up to 0644, so the 0600 found below shows that the replacement
    // brings its own mode and does not inherit the old one.
    ASSERT_TRUE(replaceFile(folder.file("Setting.txt"), "new contents"));
    EXPECT_EQ(folder.read("Setting.txt"), "new contents");
    EXPECT_EQ(modeOf(folder.file("Setting.txt")), 0600u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Setting.txt"});  // no temporary left

    // A target that cannot be replaced keeps what it was, and no temporary is left behind.
    std::filesystem::create_directory(folder.file("Setting_o.txt"));
    EXPECT_FALSE(replaceFile(folder.file("Setting_o.txt"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("Setting_o.txt")));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Setting.txt", "Setting_o.txt"}));
    // A missing folder makes the call fail; it is not created on the way.
    EXPECT_FALSE(replaceFile(folder.path() / "missing" / "Setting.txt", "x"));
}

TEST(SettingsFiles, HistoryListRestoreAndCopy) {
    DataFolder folder;
    folder.write("SettingH_192_168_1_5.txt", "five");
    folder.write("SettingH_10_0_0_7.txt", "seven");
    folder.write("Setting.txt", "current");
    folder.write("notes.txt", "");
    // A directory whose name fits the pattern must stay out of the list.
    std::filesystem::create_directory(folder.file("SettingH_1_1_1_1.txt"));
    // The entries come back sorted, the reverse of the order in which the files were written here.
    EXPECT_EQ(listSettingsHistory(folder.path()),
              (std::vector<std::string>{"10.0.0.7", "192.168.1.5"}));
    EXPECT_TRUE(listSettingsHistory(folder.path() / "missing").empty());

    EXPECT_TRUE(restoreSettingsHistory(folder.path(), "192.168.1.5"));
    EXPECT_EQ(folder.read("Setting.txt"), "five");
    // No history file exists for this address, and the failed restore must leave the current
    // settings as they were.
    EXPECT_FALSE(restoreSettingsHistory(folder.path(), "172.16.0.1"));
    EXPECT_EQ(folder.read("Setting.txt"), "five");

    // Two sends to one address leave one file with the second send's contents.
    folder.write("Setting_o.txt", "first");
    EXPECT_TRUE(copySendFileToHistory(folder.path(), "10.0.0.7"));
    folder.write("Setting_o.txt", "second");
    EXPECT_TRUE(copySendFileToHistory(folder.path(), "10.0.0.7"));
    EXPECT_EQ(folder.read("SettingH_10_0_0_7.txt"), "second");
    EXPECT_EQ(modeOf(folder.file("SettingH_10_0_0_7.txt")), 0600u);
    EXPECT_EQ(listSettingsHistory(folder.path()),
              (std::vector<std::string>{"10.0.0.7", "192.168.1.5"}));
}

TEST(SettingsFiles, SendFileFromTheReceptionFile) {
    ParamValues values;
    values[kIpAddrSelf] = "10.0.0.7";
    DataFolder folder;
    // There is no Setting.txt yet, so the call stops before it creates a send file.
    EXPECT_EQ(writeSendFile(folder.path(), values), SendFileResult::ReceptionFileError);
    EXPECT_FALSE(folder.exists("Setting_o.txt"));

    folder.write("Setting.txt", "ip_addr_self=1.2.3.4\nfoo=1");
    EXPECT_EQ(writeSendFile(folder.path(), values), SendFileResult::Written);
    // The line with a known key takes the new value, foo is carried over, and the bare line feed
    // becomes CR LF. The last line had no line end and gets none.
    EXPECT_EQ(folder.read("Setting_o.txt"), "ip_addr_self=10.0.0.7\r\nfoo=1");
    EXPECT_EQ(modeOf(folder.file("Setting_o.txt")), 0600u);

    std::filesystem::remove(folder.file("Setting_o.txt"));
    // A directory in the target's place lets the reading succeed and the writing fail, which has a
    // result of its own.
    std::filesystem::create_directory(folder.file("Setting_o.txt"));
    EXPECT_EQ(writeSendFile(folder.path(), values), SendFileResult::SendingFileError);
}

}  // namespace
}  // namespace rx5::detailed
