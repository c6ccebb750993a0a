// Parameter sets compared key by key, and backup folders host by host.

#include "fleet/parameter_diff.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::fleet {
namespace {

using Kind = KeyDifference::Kind;

// Checks the two steps of a comparison, then the same comparison over folders. parameterSetOf
// turns a text into values by key plus the lines it could not place, and compareSets sets two such
// results side by side and names the keys that differ. compareFolders does this for files of the
// same name in two folders and gives one entry per host. The texts mix CRLF and LF on purpose,
// since line ends must not count as a difference.
TEST(ParameterDiff, ReadsTheKeysFirstLinesAndKeepsTheOthers) {
    const auto set = parameterSetOf(
        "ip_addr_self=10.0.0.5\r\nfoo=1\r\nlogin_id=admin\r\nlogin_id=second\r\ntime_diff=\r\n");
    // login_id stands twice: the first line gives the value, and the second is kept among the
    // other lines next to the unknown key foo. "time_diff=" yields an empty string, whereas
    // gateway_addr, which has no line, yields nullopt.
    EXPECT_EQ(set.values[detailed::kIpAddrSelf], "10.0.0.5");
    EXPECT_EQ(set.values[detailed::kLoginId], "admin");
    EXPECT_EQ(set.values[detailed::kTimeDiff], "");
    EXPECT_EQ(set.values[detailed::kGatewayAddr], std::nullopt);
    EXPECT_EQ(set.otherLines, (std::vector<std::string>{"foo=1", "login_id=second"}));
    // Line ends are no part of a set.
    const auto lf = parameterSetOf("ip_addr_self=10.0.0.5\nfoo=1\nlogin_id=admin\n");
    const auto crlf = parameterSetOf("ip_addr_self=10.0.0.5\r\nfoo=1\r\nlogin_id=admin\r\n");
    EXPECT_TRUE(compareSets(lf, crlf).equal());
}

TEST(ParameterDiff, NamesEachKeyThatDiffersInTheDevicesOrder) {
    const auto a = parameterSetOf(
        "ip_addr_self=10.0.0.5\nlogin_passwd=old\nwlan_group_id=Hall \x82\xa0\ndtp_port=20\n");
    // This text names wlan_group_id before login_passwd, yet the result must list login_passwd
    // first, so the order does not follow the second text.
    const auto b = parameterSetOf(
        "ip_addr_self=10.0.0.5\nwlan_group_id=Hall B\nlogin_passwd=new\ntime_diff=+09:00\nx=1\n");
    const auto difference = compareSets(a, b);
    ASSERT_EQ(difference.keys.size(), 4u);
    // Each row holds the key, the kind, then the values of a and b; the side without the key is
    // expected as an empty string. The two bytes after "Hall " in the first text appear here as
    // three others, so a reported value is converted and not the raw bytes of the file.
    const std::tuple<std::string, Kind, std::string, std::string> expected[] = {
        {"login_passwd", Kind::Changed, "old", "new"},
        {"wlan_group_id", Kind::Changed, "Hall \xe3\x81\x82", "Hall B"},
        {"dtp_port", Kind::OnlyInA, "20", ""},
        {"time_diff", Kind::OnlyInB, "", "+09:00"},
    };
    for (std::size_t i = 0; i < difference.keys.size(); ++i) {
        const auto& [key, kind, left, right] = expected[i];
        EXPECT_EQ(difference.keys[i].key, key);
        EXPECT_EQ(difference.keys[i].kind, kind) << key;
        EXPECT_EQ(difference.keys[i].a, left) << key;
        EXPECT_EQ(difference.keys[i].b, right) << key;
    }
    // x=1 exists only in b and is no parameter key, so it sets this flag and adds nothing to the
    // four keys above.
    EXPECT_TRUE(difference.otherLinesDiffer);
    EXPECT_FALSE(difference.equal());
    // An empty value is a value: it differs from a missing key.
    EXPECT_EQ(compareSets(parameterSetOf("dns_enable=\n"), parameterSetOf("")).keys.size(), 1u);
}

TEST(ParameterDiff, ComparesFoldersHostByHost) {
    test::TempFolder a;
    test::TempFolder b;
    test::writeFile(a.path() / "10.0.0.1.txt", "ip_addr_self=10.0.0.1\ntime_diff=+09:00\n");
    test::writeFile(b.path() / "10.0.0.1.txt", "ip_addr_self=10.0.0.1\r\ntime_diff=+09:00\r\n");
    test::writeFile(a.path() / "10.0.0.2.txt", "ip_addr_self=10.0.0.2\ntime_diff=+09:00\n");
    test::writeFile(b.path() / "10.0.0.2.txt", "ip_addr_self=10.0.0.2\ntime_diff=-05:00\n");
    test::writeFile(a.path() / "10.0.0.3.txt", "ip_addr_self=10.0.0.3\n");
    test::writeFile(b.path() / "10.0.0.4.txt", "ip_addr_self=10.0.0.4\n");
    test::writeFile(b.path() / "manifest.json", "{}");
    const auto compared = compareFolders(a.path(), b.path());
    // std::get throws if compareFolders returned its other alternative, which fails the test here.
    const auto& hosts = std::get<std::vector<HostDifference>>(compared);
    // Five file names exist across both folders, but manifest.json is no host and must not be
    // counted.
    ASSERT_EQ(hosts.size(), 4u);
    EXPECT_EQ(hosts[0].host, "10.0.0.1");
    EXPECT_EQ(hosts[0].kind, HostDifference::Kind::Equal);
    EXPECT_EQ(hosts[1].kind, HostDifference::Kind::Differ);
    ASSERT_EQ(hosts[1].set.keys.size(), 1u);
    EXPECT_EQ(hosts[1].set.keys[0].key, "time_diff");
    EXPECT_EQ(hosts[2].kind, HostDifference::Kind::OnlyInA);
    EXPECT_EQ(hosts[3].host, "10.0.0.4");
    EXPECT_EQ(hosts[3].kind, HostDifference::Kind::OnlyInB);
}

}  // namespace
}  // namespace rx5::fleet
