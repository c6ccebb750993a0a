/*
 * Checks the parameter tables and the text functions built on them. Keys are found by prefix,
 * lineValue cuts a value out of a line, splitLines divides a text, loginValuesOf finds the login
 * in a raw response, and makeSendText rewrites a received text with new values. The prefix lookup
 * holds together only while no key begins another one, so the table test checks that too.
 */
#include <gtest/gtest.h>

#include "settings_utility/detailed_settings/parameter_set.h"

namespace rx5::detailed {
namespace {

TEST(ParameterTables, KeysAndLabelsInTheirOrders) {
    // Written out in full because values are stored by position: a key moved in kParamItems would
    // pair the values with the wrong names.
    const char* const keys[] = {
        "ip_addr_self",     "ip_net_mask",      "gateway_addr",     "login_id",
        "login_passwd",     "dns_enable",       "dns_server1_addr", "dns_server2_addr",
        "wlan_enable",      "wlan_group_id",    "wlan_wep_key",     "wlan_wep_hex",
        "http_port",        "ftp_port",         "dtp_port",         "smtp_server_name",
        "pop3_enable",      "pop3_server_name", "pop3_user_id",     "pop3_passwd",
        "pop3_port",        "ip_block_enable",  "ipb_client1_addr", "ipb_client2_addr",
        "ipb_client3_addr", "time_diff"};
    for (std::size_t i = 0; i < kParamCount; ++i) {
        EXPECT_EQ(kParamItems[i].key, keys[i]) << i;
    }
    // The named indexes must move together with the table; these two sample one at its end and one
    // in its middle.
    EXPECT_EQ(kParamItems[kTimeDiff].key, "time_diff");
    EXPECT_EQ(kParamItems[kWlanGroupId].key, "wlan_group_id");

    // The label table has an order of its own, starting with login_id, so a position in it is not
    // an index into kParamItems.
    const std::pair<const char*, const char*> labels[] = {
        {"login_id", "Login ID"},
        {"ip_net_mask", "Subnet Mask"},
        {"gateway_addr", "Gateway Address"},
        {"login_passwd", "Login Password"},
        {"ip_addr_self", "IP Address"},
        {"dns_enable", "DNS Settings"},
        {"dns_server1_addr", "DNS Server Address(primary)"},
        {"dns_server2_addr", "DNS Server Address(secondary)"},
        {"wlan_enable", "Wireless LAN Settings"},
        {"wlan_group_id", "Wireless LAN ESS-ID"},
        {"wlan_wep_key", "Wireless LAN WEP Key Code"},
        {"wlan_wep_hex", "Wireless LAN WEP Key Type(Hexa)"},
        {"http_port", "HTTP Port"},
        {"ftp_port", "FTP Port"},
        {"dtp_port", "Dtp Port"},
        {"smtp_server_name", "SMTP Server Name"},
        {"pop3_enable", "POP Before SMTP"},
        {"pop3_server_name", "POP Server Name"},
        {"pop3_user_id", "POP User ID"},
        {"pop3_passwd", "POP Password"},
        {"pop3_port", "POP Port Number"},
        {"ip_block_enable", "IP Block"},
        {"ipb_client1_addr", "Login Permission Address 1"},
        {"ipb_client2_addr", "Login Permission Address 2"},
        {"ipb_client3_addr", "Login Permission Address 3"},
        {"time_diff", "Time Difference"},
    };
    for (std::size_t i = 0; i < kParamCount; ++i) {
        EXPECT_EQ(kParamLabels[i].key, labels[i].first) << i;
        EXPECT_EQ(kParamLabels[i].label, labels[i].second) << i;
        EXPECT_TRUE(kParamLabels[i].replace) << i;
    }
    // The lookups rely on no key beginning another.
    for (const auto& a : kParamItems) {
        for (const auto& b : kParamItems) {
            // Compares each pair both ways round and skips an entry against itself, since a key
            // does begin itself.
            EXPECT_TRUE(&a == &b || !a.key.starts_with(b.key)) << a.key << " / " << b.key;
        }
    }
}

TEST(ParameterTables, KeyLookupByPrefix) {
    struct Case {
        const char* line;
        std::optional<std::size_t> index;
    };
    // A line matches when it begins with a key, whatever follows. A leading space or another
    // letter case prevents the match.
    const Case cases[] = {
        {"ip_addr_self=192.168.1.20", kIpAddrSelf},
        {"login_idx=abc", kLoginId},  // the byte after the key is not looked at
        {"ip_addr_self_x=1", kIpAddrSelf},
        {"login_passwd=x", kLoginPasswd},  // not taken for login_id
        {"time_diff", kTimeDiff},
        {"Login_id=abc", std::nullopt},  // case-sensitive
        {"foo=1", std::nullopt},
        {" login_id=abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(findParamIndex(c.line), c.index);
        const ParamLabel* label = findParamLabel(c.line);
        if (c.index) {
            // Stops the test before a null label would be dereferenced.
            ASSERT_NE(label, nullptr);
            // The tables are ordered differently, so the two results are compared by key and not
            // by position.
            EXPECT_EQ(label->key, kParamItems[*c.index].key);
        } else {
            EXPECT_EQ(label, nullptr);
        }
    }
}

TEST(ParameterText, ValueOfALine) {
    const std::string longValue(300, 'v');
    struct Case {
        std::string line;
        std::size_t keyLength;
        std::string value;
    };
    // The value starts one byte after the key. In "login_idx=abc" the key takes bytes 0 to 7 and
    // byte 8, the x, is skipped as the separator, leaving "=abc". A line that ends with its key
    // gives an empty value.
    const Case cases[] = {
        {"ip_addr_self=192.168.1.20", 12, "192.168.1.20"},
        {"login_id=", 8, ""},
        {"login_id", 8, ""},
        {"login_idx=abc", 8, "=abc"},  // from key length + 1, whatever the separator was
        {"time_diff=%2b0900\r", 9, "%2b0900"},
        {"wlan_group_id=a\rb", 13, "ab"},  // CR and LF bytes are removed wherever they are
        {"smtp_server_name=" + longValue, 16, longValue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineValue(c.line, c.keyLength), c.value) << c.line;
    }
}

TEST(ParameterText, LinesAreWholeAndEndWithLfOrCrLf) {
    const std::string longLine = "smtp_server_name=" + std::string(200, 'x');
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, bool>> lines;
    };
    // The flag tells whether the line had a line end, which makeSendText needs to copy an
    // unfinished last line as it was. Just one CR before the LF is removed, so "a\r\r\n" keeps the
    // other. Text that ends with LF yields no extra empty line.
    const Case cases[] = {
        {"", {}},
        {"a=1\nb=2\n", {{"a=1", true}, {"b=2", true}}},
        {"a=1\r\nb=2\r\n", {{"a=1", true}, {"b=2", true}}},
        {"a=1\r\nb=2", {{"a=1", true}, {"b=2", false}}},
        {"a=1\n\nb=2\n", {{"a=1", true}, {"", true}, {"b=2", true}}},
        {"a\rb\n", {{"a\rb", true}}},  // a CR alone does not end a line
        {"a\r\r\n", {{"a\r", true}}},
        {longLine + "\r\nz=1", {{longLine, true}, {"z=1", false}}},  // never cut at 127
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, bool>> lines;
        for (const TextLine& line : splitLines(c.text)) {
            // Each piece is copied into a string so the whole list can be compared at once.
            lines.emplace_back(std::string(line.text), line.ended);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(ParameterText, LoginValuesOfAResponse) {
    const std::string longId(40, 'i');
    const std::string farValue(3000, 'p');
    struct Case {
        const char* name;
        std::string response;
        std::optional<std::pair<std::string, std::string>> login;
    };
    // A bare key counts as no login here, whereas lineValue gives an empty value for it. The two
    // keys are searched for separately, so the ID may come from a header and the password from the
    // body. "login_passwd=" has 13 bytes, so a value cut 2048 bytes from its key keeps 2048 - 13 =
    // 2035. A lone CR ends a value here, while lineValue drops the CR and reads on.
    const Case cases[] = {
        {"plain", "HTTP/1.1 200 OK\r\n\r\nlogin_id=user1\r\nlogin_passwd=pw1\r\n",
         std::make_pair("user1", "pw1")},
        {"LF only", "login_id=user1\nlogin_passwd=pw1\n", std::make_pair("user1", "pw1")},
        {"empty values", "login_id=\r\nlogin_passwd=\r\n", std::make_pair("", "")},
        {"bare login_id", "login_id\r\nlogin_passwd=pw\r\n", std::nullopt},
        {"bare login_passwd", "login_id=a\r\nlogin_passwd\r\n", std::nullopt},
        {"login_id at the very end", "login_passwd=pw\r\nlogin_id", std::nullopt},
        {"no line end after the value", "login_passwd=pw\r\nlogin_id=abc",
         std::make_pair("abc", "pw")},
        {"no login_id", "login_passwd=pw\r\n", std::nullopt},
        {"no login_passwd", "login_id=a\r\n", std::nullopt},
        {"first occurrence anywhere, headers included",
         "HTTP/1.1 200 OK\r\nX-Note: login_id=hdr\r\n\r\nlogin_id=body\r\nlogin_passwd=pw\r\n",
         std::make_pair("hdr", "pw")},
        {"login_idx counts", "login_idx=abc\r\nlogin_passwd=pw\r\n", std::make_pair("=abc", "pw")},
        {"a value over 31 bytes is kept whole", "login_id=" + longId + "\r\nlogin_passwd=pw\r\n",
         std::make_pair(longId, "pw")},
        {"the value ends 2048 bytes from its key", "login_id=a\r\nlogin_passwd=" + farValue,
         std::make_pair("a", farValue.substr(0, 2048 - 13))},
        {"a lone CR ends the value", "login_id=a\rb\nlogin_passwd=p\r\n", std::make_pair("a", "p")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto login = loginValuesOf(c.response);
        // Both must agree on whether there is a login before c.login is dereferenced below.
        ASSERT_EQ(login.has_value(), c.login.has_value());
        if (login) {
            EXPECT_EQ(login->loginId, c.login->first);
            EXPECT_EQ(login->password, c.login->second);
        }
    }
}

TEST(SendFile, KnownLinesTakeTheValuesAndOthersAreCopied) {
    // The values are given as they should appear in the file: makeSendText does no encoding of its
    // own, which is why the space and the plus sign are already encoded here.
    ParamValues values;
    values[kIpAddrSelf] = "10.0.0.7";
    values[kLoginId] = "admin";
    values[kWlanGroupId] = "Main%26nbspOffice";
    values[kTimeDiff] = "%2b0900";
    values[kSmtpServerName] = std::string(300, 's');
    values[kPop3UserId] = "a\r\nb";  // CR and LF never reach the file
    struct Case {
        const char* name;
        std::string reception;
        std::string send;
    };
    // A known line is rebuilt from the table key, the new value and CR LF, so "login_idx=abc"
    // comes out as "login_id=admin" and a missing line end is added. Unknown lines keep their
    // text, and an unfinished last one stays unfinished. The received text decides which lines
    // appear and in what order; parameters it does not list are not added.
    const Case cases[] = {
        {"LF-only input gets CR LF", "ip_addr_self=1.2.3.4\nlogin_id=old\n",
         "ip_addr_self=10.0.0.7\r\nlogin_id=admin\r\n"},
        {"unknown and empty lines are carried along",
         "ip_addr_self=1.2.3.4\r\nfoo=1\r\n\r\n# note\r\ntime_diff=+09:00\r\n",
         "ip_addr_self=10.0.0.7\r\nfoo=1\r\n\r\n# note\r\ntime_diff=%2b0900\r\n"},
        {"a prefix line is written under the key", "login_idx=abc\r\nip_addr_self_x=1\r\n",
         "login_id=admin\r\nip_addr_self=10.0.0.7\r\n"},
        {"a last line without line end", "foo=1\r\nbar=2", "foo=1\r\nbar=2"},
        {"a last known line without line end gets one", "foo=1\r\nlogin_id=x",
         "foo=1\r\nlogin_id=admin\r\n"},
        {"long values are kept whole", "smtp_server_name=old\r\n",
         "smtp_server_name=" + std::string(300, 's') + "\r\n"},
        {"a 300-byte unknown line stays one line", std::string(300, 'u') + "\r\nlogin_id=\r\n",
         std::string(300, 'u') + "\r\nlogin_id=admin\r\n"},
        {"line ends are taken out of values", "pop3_user_id=x\r\nwlan_group_id=y\r\n",
         "pop3_user_id=ab\r\nwlan_group_id=Main%26nbspOffice\r\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeSendText(c.reception, values), c.send) << c.name;
    }
}

}  // namespace
}  // namespace rx5::detailed
