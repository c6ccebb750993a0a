/*
 * Checks editField, which sets one editor field from a parameter key and its text. Success gives
 * back nullopt; a refusal gives back a value and must leave the fields as they were.
 */
#include <gtest/gtest.h>

#include <functional>

#include "settings_utility/detailed_settings/field_edits.h"

namespace rx5::detailed {
namespace {

TEST(FieldEdits, ValuesTheFieldsCanHold) {
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const EditorFields&)> holds;
    };
    // An address may have empty parts but needs its three dots: "192.168.1." is taken with three
    // parts filled, while "10.0.0" is refused in the next test. The time difference is kept as a
    // list position, with -12:00 at 0 and +09:00 at 21.
    const Case cases[] = {
        {"ip_addr_self", "10.0.0.7",
         [](const auto& f) {
             return f.ipAddress.parts == std::array<std::string, 4>{"10", "0", "0", "7"};
         }},
        {"gateway_addr", "192.168.1.",
         [](const auto& f) { return f.gateway.filledParts() == 3 && f.gateway.parts[3].empty(); }},
        {"dns_server2_addr", "", [](const auto& f) { return f.dnsSecondary.blank(); }},
        {"ipb_client3_addr", "...255",
         [](const auto& f) { return f.permitted[2].filledParts() == 1; }},
        {"dns_enable", "on", [](const auto& f) { return f.dnsOn; }},
        {"ip_block_enable", "off", [](const auto& f) { return !f.ipBlockOn; }},
        {"wlan_wep_hex", "on", [](const auto& f) { return f.wepHex; }},
        {"time_diff", "+09:00", [](const auto& f) { return f.timeDiffItem == 21; }},
        {"time_diff", "-12:00", [](const auto& f) { return f.timeDiffItem == 0; }},
        {"http_port", "8080", [](const auto& f) { return f.httpPort == "8080"; }},
        {"pop3_port", "", [](const auto& f) { return f.popPort.empty(); }},
        {"wlan_group_id", "Main Office", [](const auto& f) { return f.essId == "Main Office"; }},
        {"login_passwd", "p<w", [](const auto& f) { return f.loginPassword == "p<w"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EditorFields fields;
        // Starts switched on, because "off" would otherwise prove nothing against a field that is
        // off by default.
        fields.ipBlockOn = true;
        EXPECT_EQ(editField(fields, c.key, c.value), std::nullopt);
        EXPECT_TRUE(c.holds(fields));
    }
}

TEST(FieldEdits, ValuesTheFieldsCannotHold) {
    // Switch words are case-sensitive, address parts stop at 255 and three digits, and a time
    // difference must match a list entry exactly. Unknown keys are refused, and so is login_idx,
    // although it begins with a known key.
    const std::pair<const char*, const char*> cases[] = {
        {"ip_addr_self", "10.0.0.256"},
        {"ip_addr_self", "10.0.0"},
        {"ip_addr_self", "1.2.3.4.5"},
        {"ip_net_mask", "a.b.c.d"},
        {"gateway_addr", "0001.0.0.1"},
        {"dns_enable", "ON"},
        {"wlan_wep_hex", "hex"},
        {"time_diff", "+05:30"},
        {"time_diff", "+9:00"},
        {"http_port", "-80"},
        {"ftp_port", "21 "},
        {"login_id", "a\nb"},
        {"nothing_like_it", "1"},
        {"login_idx", "a"},
        {"", ""},
    };
    for (const auto& [key, value] : cases) {
        EditorFields fields;
        EXPECT_NE(editField(fields, key, value), std::nullopt) << key << "=" << value;
        // Catches a refusal that comes after part of the value was already stored.
        EXPECT_EQ(fields, EditorFields{}) << key << "=" << value;
    }
}

}  // namespace
}  // namespace rx5::detailed
