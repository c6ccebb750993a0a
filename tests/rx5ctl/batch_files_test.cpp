/*
 * Feeds short texts to the parsers of line-based input and checks what they make of each line.
 * contentLines reduces a text to the lines that say something and keeps their numbers in the file;
 * parseSettingPlan and parseHostList return a row for each such line. A row that cannot be used
 * carries its problem as text, and the rows after it are still parsed. No file or device is
 * involved, so the expected line numbers can be counted off in the literals.
 */
#include "rx5ctl/batch_files.h"

#include <gtest/gtest.h>

#include "common/address_text.h"

namespace {

using namespace rx5::ctl;

TEST(BatchFiles, ContentLinesDropCommentsBlanksAndLineEnds) {
    const auto lines = contentLines(
        "# a plan\r\n"
        "first, row \r\n"
        "\n"
        "   \t\n"
        "second # why\n"
        "#third\n"
        "last without line end");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(lines[0].text, "first, row");
    EXPECT_EQ(lines[1].number, 5);
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[2].number, 7);
    EXPECT_EQ(lines[2].text, "last without line end");
    EXPECT_TRUE(contentLines("").empty());
    EXPECT_TRUE(contentLines("\n\n# only comments\n").empty());
}

TEST(BatchFiles, PlanRowsAreCheckedOneByOne) {
    struct Expected {
        int line;
        std::string mac;
        std::string ip;
        std::string mask;
        std::string problem;
    };
    const auto rows = parseSettingPlan(
        "# MAC,IP,MASK\n"
        "00-80-92-00-00-01,10.0.0.21,255.255.255.0\n"
        " 00:80:92:AB:00:02 , 10.0.0.22 , 255.255.0.0  # spaced, colons, upper case\n"
        "00-80-92-00-00-03,10.0.0.256,255.255.255.0\n"
        "00-80-92-00-00-04,10.0.0.24\n"
        "00-80-92-00-00-05,10.0.0.25,255.255.255.0,extra\n"
        "00-80-92-00-00,10.0.0.26,255.255.255.0\n"
        "00-80-92-00-00-07,10.0.0.27,255.255.255\n"
        "00-80-92-00-00-01,10.0.0.28,255.255.255.0\n"
        "00-80-92-00-00-03,10.0.0.23,255.255.255.0\n");
    const std::vector<Expected> expected = {
        {2, "00-80-92-00-00-01", "10.0.0.21", "255.255.255.0", ""},
        {3, "00-80-92-ab-00-02", "10.0.0.22", "255.255.0.0", ""},
        {4, "", "", "", "not an IP address: '10.0.0.256'"},
        {5, "", "", "", "a row is MAC,IP,MASK, not '00-80-92-00-00-04,10.0.0.24'"},
        {6, "", "", "",
         "a row is MAC,IP,MASK, not '00-80-92-00-00-05,10.0.0.25,255.255.255.0,extra'"},
        {7, "", "", "", "not a MAC address: '00-80-92-00-00'"},
        {8, "", "", "", "not a subnet mask: '255.255.255'"},
        {9, "", "", "", "the device 00-80-92-00-00-01 already has line 2"},
        // A bad row does not claim its device: a corrected row later in the file counts.
        {10, "00-80-92-00-00-03", "10.0.0.23", "255.255.255.0", ""},
    };
    // Stops here on a different count, since the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(rows[i].line, expected[i].line);
        EXPECT_EQ(rows[i].problem, expected[i].problem);
        if (expected[i].problem.empty()) {
            EXPECT_EQ(rows[i].mac, expected[i].mac);
            EXPECT_EQ(rx5::formatIpv4(rows[i].ip), expected[i].ip);
            EXPECT_EQ(rx5::formatIpv4(rows[i].mask), expected[i].mask);
        }
    }
}

TEST(BatchFiles, HostListTakesAddressesOrWithDomainNames) {
    const std::string list =
        "127.0.92.1\n"
        "# the second floor\n"
        "127.0.92.2  # printer room\n"
        "rx5.example\n"
        "127.0.92.3, 127.0.92.4\n";
    const auto addresses = parseHostList(list, false);
    ASSERT_EQ(addresses.size(), 4u);
    EXPECT_EQ(addresses[0].host, "127.0.92.1");
    EXPECT_EQ(addresses[0].problem, "");
    EXPECT_EQ(addresses[1].line, 3);
    EXPECT_EQ(addresses[1].host, "127.0.92.2");
    EXPECT_EQ(addresses[1].problem, "");
    EXPECT_EQ(addresses[2].problem,
              "not an IPv4 address (use --domain for host names): 'rx5.example'");
    EXPECT_EQ(addresses[3].problem, "one host a line");

    const auto names = parseHostList(list, true);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2].host, "rx5.example");
    EXPECT_EQ(names[2].problem, "");
    EXPECT_EQ(names[3].problem, "one host a line");
}

TEST(BatchFiles, AHostListedTwiceOrNoHostNameIsABadLine) {
    const auto addresses = parseHostList("127.0.92.1\n127.0.92.2\n127.0.92.1\nbad\nbad\n", false);
    ASSERT_EQ(addresses.size(), 5u);
    EXPECT_EQ(addresses[1].problem, "");
    EXPECT_EQ(addresses[2].problem, "the host 127.0.92.1 already has line 1");
    // A line that is bad for another reason names no host for a later line to repeat.
    EXPECT_NE(addresses[4].problem.find("not an IPv4 address"), std::string::npos);

    // Hosts are compared without regard to case, while the message quotes the name as it was
    // typed. A slash, a leading dot or a leading dash makes a name unusable; an underscore does
    // not.
    const std::pair<const char*, const char*> names[] = {
        {"RX5-a.example", ""},
        {"rx5-a.EXAMPLE", "the host rx5-a.EXAMPLE already has line 1"},
        {"../../etc/cron.d/x", "not a host name: '../../etc/cron.d/x'"},
        {"a/b", "not a host name: 'a/b'"},
        {".hidden", "not a host name: '.hidden'"},
        {"--help", "not a host name: '--help'"},
        {"rx5_b.example", ""},
    };
    std::string list;
    for (const auto& [name, problem] : names) {
        list += std::string(name) + "\n";
    }
    // The list is built in the order of the table with no comment or blank between, so row i
    // belongs to names[i].
    const auto rows = parseHostList(list, true);
    ASSERT_EQ(rows.size(), std::size(names));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].problem, names[i].second) << names[i].first;
    }
}

}  // namespace
