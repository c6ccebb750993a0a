/*
 * Checks how the login history is parsed, updated and stored. A record is a marker line followed
 * by host, ID, password and port, and the list runs from oldest to newest with at most 20 entries.
 * Parsing is lenient about markers and line ends, while writing has one fixed form that must read
 * back to the same records.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings_utility/detailed_settings/login_history.h"
#include "tests/detailed_settings/data_folder.h"

namespace rx5::detailed {
namespace {

constexpr const char* kMarker = "####################";

// Takes the port as text, so that cases can also hold ports that are no valid number.
std::string recordText(const std::string& host, const std::string& id, const std::string& pw,
                       const std::string& port, const char* eol = "\r\n") {
    return kMarker + std::string(eol) + host + eol + id + eol + pw + eol + port + eol;
}

// Derives ID and password from the host, so a record mixed up with another one fails the
// comparison.
LoginRecord record(const std::string& host, std::uint16_t port = 80) {
    return {host, "id-" + host, "pw-" + host, port};
}

TEST(LoginHistory, ReadingFollowsTheMarkerRules) {
    std::string twentyFive;
    std::vector<LoginRecord> firstTwenty;
    for (int i = 0; i < 25; ++i) {
        const std::string host = "10.0.0." + std::to_string(i);
        twentyFive += recordText(host, "id-" + host, "pw-" + host, "80");
        // Parsing stops after 20 records and so keeps the first ones in the text, unlike add(),
        // which drops the oldest.
        if (i < 20) {
            firstTwenty.push_back(record(host));
        }
    }
    struct Case {
        const char* name;
        std::string text;
        std::vector<LoginRecord> records;
    };
    // Port text without a number reads as 0, and a larger number keeps its low 16 bits: 70000 -
    // 65536 = 4464.
    const Case cases[] = {
        {"empty", "", {}},
        {"two records",
         recordText("10.0.0.1", "id-10.0.0.1", "pw-10.0.0.1", "80") +
             recordText("dev.example", "id-dev.example", "pw-dev.example", "8080"),
         {record("10.0.0.1"), record("dev.example", 8080)}},
        {"LF-only lines", recordText("h", "id-h", "pw-h", "80", "\n"), {record("h")}},
        {"a record cut by a marker is dropped, the next one read",
         kMarker + std::string("\r\nh1\r\nid\r\n") + recordText("h2", "id-h2", "pw-h2", "80"),
         {record("h2")}},
        {"a record cut by the end is dropped",
         recordText("h1", "id-h1", "pw-h1", "80") + kMarker + "\r\nh2\r\nid\r\npw\r\n",
         {record("h1")}},
        {"records without markers are read too",
         "h1\r\nid-h1\r\npw-h1\r\n80\r\nh2\r\nid-h2\r\npw-h2\r\n80",
         {record("h1"), record("h2")}},
        {"at most 20 records", twentyFive, firstTwenty},
        {"port text that is no number, and one above 16 bits",
         recordText("h1", "id-h1", "pw-h1", "abc") + recordText("h2", "id-h2", "pw-h2", "70000"),
         {record("h1", 0), record("h2", 4464)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginHistory::parse(c.text).records(), c.records) << c.name;
    }
}

TEST(LoginHistory, AddingMovesToTheEndAndKeepsTwenty) {
    LoginHistory history;
    for (int i = 1; i <= 20; ++i) {
        history.add(record("h" + std::to_string(i)));
    }
    ASSERT_EQ(history.records().size(), 20u);

    // A host already there moves to the end; the count stays.
    history.add({"h5", "new-id", "new-pw", 8080});
    ASSERT_EQ(history.records().size(), 20u);
    EXPECT_EQ(history.records().back(), (LoginRecord{"h5", "new-id", "new-pw", 8080}));
    // h5 stood at index 4; taking it out moved h6 down into its place.
    EXPECT_EQ(history.records()[4], record("h6"));

    // A 21st distinct host drops the oldest.
    history.add(record("h21"));
    ASSERT_EQ(history.records().size(), 20u);
    EXPECT_EQ(history.records().front(), record("h2"));
    EXPECT_EQ(history.records().back(), record("h21"));

    // Hosts compare as exact text.
    history.add(record("H21"));
    EXPECT_EQ(history.records().front(), record("h3"));
    EXPECT_EQ(history.hostsNewestFirst().front(), "H21");
    // Index 0 is the newest record, so 1 is the one added before it.
    EXPECT_EQ(history.newestFirst(1), record("h21"));
}

TEST(LoginHistory, WrittenAsFiveCrLfLinesPerRecordForTheUserOnly) {
    LoginHistory history;
    history.add({"192.168.0.10", "admin", "secret", 80});
    // Empty values still take a line each, or the port would be read as the ID.
    history.add({"dev.example", "", "", 65535});
    EXPECT_EQ(history.serialize(),
              "####################\r\n192.168.0.10\r\nadmin\r\nsecret\r\n80\r\n"
              "####################\r\ndev.example\r\n\r\n\r\n65535\r\n");

    test::DataFolder folder;
    // A missing file gives nullopt, which differs from a history without records.
    EXPECT_FALSE(LoginHistory::read(folder.file("history.log")).has_value());
    ASSERT_TRUE(history.write(folder.file("history.log")));
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("history.log").c_str(), &info), 0);
    // The mask leaves just the permission bits, and 0600 means read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto read = LoginHistory::read(folder.file("history.log"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->records(), history.records());
}

}  // namespace
}  // namespace rx5::detailed
