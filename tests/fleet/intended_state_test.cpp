// Which template values a device lacks: compared as the editor would send them, so that what
// the device already holds in another spelling is no change.

#include "fleet/intended_state.h"

#include <gtest/gtest.h>

namespace rx5::fleet {
namespace {

// Pins down what intendedChanges reports when a template's key and value pairs are laid over a
// device's current values. deviceValues() gives a set with an address, a login and the main
// switches and ports, and login() repeats that set's host, id and password. The tests start from
// this pair and vary the template, or one device field, so a reported change can be traced to that
// one input. The results are read through key, before and after, and their order counts as well as
// their number.
detailed::ParamValues deviceValues() {
    detailed::ParamValues values;
    values[detailed::kIpAddrSelf] = "10.0.0.5";
    values[detailed::kIpNetMask] = "255.255.255.0";
    values[detailed::kLoginId] = "admin";
    values[detailed::kLoginPasswd] = "secret";
    values[detailed::kDnsEnable] = "off";
    values[detailed::kWlanEnable] = "off";
    values[detailed::kWlanGroupId] = "Hall A";
    values[detailed::kWlanWepHex] = "off";
    values[detailed::kHttpPort] = "80";
    values[detailed::kFtpPort] = "21";
    values[detailed::kDtpPort] = "20";
    values[detailed::kPop3Enable] = "off";
    values[detailed::kPop3Port] = "110";
    values[detailed::kIpBlockEnable] = "off";
    values[detailed::kTimeDiff] = "+09:00";
    return values;
}

DeviceLogin login() {
    DeviceLogin device;
    device.host = "10.0.0.5";
    device.loginId = "admin";
    device.password = "secret";
    return device;
}

TEST(IntendedState, WhatTheDeviceHoldsInAnySpellingIsNoChange) {
    const TemplateValues same = {{"ip_addr_self", "010.000.0.5"},
                                 {"wlan_group_id", "Hall A"},
                                 {"time_diff", "+09:00"},
                                 {"gateway_addr", ""},
                                 {"dns_enable", "off"}};
    // Looping instead of testing for empty() makes a failure print the key with both values.
    for (const auto& change : intendedChanges(deviceValues(), same, login())) {
        ADD_FAILURE() << change.key << ": " << change.before << " -> " << change.after;
    }
    // A port is sent as typed: "080" is a change, which the device then holds.
    EXPECT_EQ(intendedChanges(deviceValues(), {{"http_port", "080"}}, login()).size(), 1u);
}

TEST(IntendedState, ListsTheValuesThatDifferInTheTemplatesOrder) {
    const TemplateValues wanted = {{"time_diff", "-05:00"},
                                   {"wlan_group_id", "Hall A"},
                                   {"gateway_addr", "10.0.0.1"},
                                   {"login_passwd", "n3w"},
                                   {"wlan_group_id", "Hall B"}};
    // Five entries give four changes: "Hall A" is what the device holds and drops out, while the
    // later entry for the same key, "Hall B", stays and comes last.
    const auto changes = intendedChanges(deviceValues(), wanted, login());
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].key, "time_diff");
    EXPECT_EQ(changes[0].before, "+09:00");
    EXPECT_EQ(changes[0].after, "-05:00");
    EXPECT_EQ(changes[1].key, "gateway_addr");
    // The device set has no gateway, and a missing value is shown as an empty before.
    EXPECT_EQ(changes[1].before, "");
    EXPECT_EQ(changes[2].key, "login_passwd");
    EXPECT_EQ(changes[3].after, "Hall B");
}

TEST(IntendedState, ADeviceTheEditorWouldRefuseIsComparedFieldByField) {
    auto device = deviceValues();
    device[detailed::kIpNetMask] = "0.0.0.0";  // no editor check passes for this set
    EXPECT_TRUE(intendedChanges(device, {{"time_diff", "+09:00"}}, login()).empty());
    // The same device with a value that really differs: without this line, a comparison that gave
    // up on such a device and returned nothing would pass.
    EXPECT_EQ(intendedChanges(device, {{"time_diff", "+01:00"}}, login()).size(), 1u);
}

}  // namespace
}  // namespace rx5::fleet
