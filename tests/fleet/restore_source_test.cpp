// What restore takes from a saved file: the values as they were typed, and the device's own for
// keys the file lacks.

#include "fleet/restore_source.h"

#include <gtest/gtest.h>

namespace rx5::fleet {
namespace {

TEST(RestoreSource, DecodesASettingsHistoryFileAndNothingElse) {
    const std::string sent =
        "ip_addr_self=10.0.0.5\r\nwlan_group_id=Main%26nbspOffice\r\ntime_diff=%2b0100\r\n";
    const auto history = savedSettings("SettingH_10_0_0_5.txt", sent);
    EXPECT_EQ(history.values[detailed::kWlanGroupId], "Main Office");
    EXPECT_EQ(history.values[detailed::kTimeDiff], "+01:00");
    // A backup holds the values as the device lists them: "%26" there is what was typed.
    const auto backup = savedSettings("10.0.0.5.txt", sent);
    EXPECT_EQ(backup.values[detailed::kWlanGroupId], "Main%26nbspOffice");
    EXPECT_TRUE(holdsAnySetting(backup));
    EXPECT_FALSE(holdsAnySetting(savedSettings("notes.txt", "nothing=1\n")));
}

TEST(RestoreSource, KeepsTheDevicesValueForAKeyTheFileLacks) {
    detailed::ParamValues device;
    device[detailed::kIpAddrSelf] = "10.0.0.9";
    device[detailed::kLoginId] = "factory";
    device[detailed::kDtpPort] = "20";
    const auto values = restoredValues(
        device, parameterSetOf("ip_addr_self=10.0.0.5\nlogin_id=admin\ngateway_addr=\n"));
    EXPECT_EQ(values[detailed::kIpAddrSelf], "10.0.0.5");
    EXPECT_EQ(values[detailed::kLoginId], "admin");
    EXPECT_EQ(values[detailed::kGatewayAddr], "");
    EXPECT_EQ(values[detailed::kDtpPort], "20");
}

}  // namespace
}  // namespace rx5::fleet
