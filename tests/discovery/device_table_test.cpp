/*
 * Checks the table that a search fills: its sort order, the test for repeated replies, its size
 * limit, the lookup by MAC text, and the checks of a new address against the devices in it.
 * Clearing resets the count but leaves the old slots readable, and two of the tests depend on this
 * by filling, clearing and then looking past the count.
 */
#include "settings_utility/discovery/device_table.h"

#include <gtest/gtest.h>

#include "settings_utility/discovery/address_check.h"
#include "tests/discovery/device_builders.h"

namespace {

using namespace rx5::discovery;
using rx5::test::deviceAt;

std::vector<std::string> tableOrder(const DeviceTable& table) {
    std::vector<std::string> order;
    for (int i = 0; i < table.count(); ++i) {
        order.push_back(table.at(i).ipText() + "/" + std::to_string(table.at(i).bytes[9]));
    }
    return order;
}

TEST(DeviceTable, SortsDescendingByBase255KeyKeepingArrivalOrderOfEqualKeys) {
    DeviceTable table;
    table.add(deviceAt({10, 0, 0, 255}, 1));
    table.add(deviceAt({10, 0, 255, 255}, 2));
    table.add(deviceAt({10, 1, 0, 0}, 3));
    table.add(deviceAt({10, 0, 1, 0}, 4));  // same key as 10.0.0.255, arrived later
    table.add(deviceAt({9, 0, 0, 1}, 5));
    table.add(deviceAt({192, 168, 0, 1}, 6));
    table.sortByKey();
    // 10.0.255.255 has the larger key than 10.1.0.0 (65025 + 255*255 + 255 > 65025 * 1 + 0).
    EXPECT_EQ(tableOrder(table),
              (std::vector<std::string>{"192.168.0.1/6", "10.0.255.255/2", "10.1.0.0/3",
                                        "10.0.0.255/1", "10.0.1.0/4", "9.0.0.1/5"}));
}

TEST(DeviceTable, RepeatNeedsSameAddressAndFirstFourMacBytes) {
    DeviceTable table;
    table.add(deviceAt({10, 0, 0, 1}, 0x01));
    EXPECT_TRUE(table.isRepeat(deviceAt({10, 0, 0, 1}, 0x01)));
    EXPECT_TRUE(table.isRepeat(deviceAt({10, 0, 0, 1}, 0x77)));  // differs only in byte 9
    EXPECT_FALSE(table.isRepeat(deviceAt({10, 0, 0, 2}, 0x01)));
    auto otherMac = deviceAt({10, 0, 0, 1}, 0x01);
    // The MAC lies in bytes 4 to 9, so byte 7 is the last of the four that count.
    otherMac.bytes[7] = 0x99;
    EXPECT_FALSE(table.isRepeat(otherMac));
}

TEST(DeviceTable, NeverHoldsMoreThan256AndEmptyingKeepsTheSlots) {
    DeviceTable table;
    for (int i = 0; i < kDeviceTableSize; ++i) {
        ASSERT_TRUE(table.add(deviceAt(
            {10, 0, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250 + 1)},
            static_cast<std::uint8_t>(i))));
    }
    EXPECT_TRUE(table.isFull());
    EXPECT_FALSE(table.add(deviceAt({10, 9, 9, 9}, 1)));
    EXPECT_EQ(table.count(), kDeviceTableSize);

    table.clear();
    EXPECT_EQ(table.count(), 0);
    // The lookup reads slots by the number of rows the list shows, not by the count.
    EXPECT_EQ(table.findByMacText("00-80-92-10-20-05", 10), 5);
    // Five rows cover slots 0 to 4, so slot 5 is just out of reach.
    EXPECT_EQ(table.findByMacText("00-80-92-10-20-05", 5), std::nullopt);
    // A row number above the table size must still give the match.
    EXPECT_EQ(table.findByMacText("00-80-92-10-20-05", 1000), 5);
    // The text has to match exactly; a trailing space is not trimmed.
    EXPECT_EQ(table.findByMacText("00-80-92-10-20-05 ", 10), std::nullopt);
}

TEST(SettingEntryChecks, RunInOrderAgainstTheLastSearch) {
    DeviceTable table;
    table.add(deviceAt({10, 0, 0, 1}, 1));
    table.add(deviceAt({10, 0, 0, 2}, 2));
    table.add(deviceAt({10, 0, 0, 2}, 3));  // a second device with the same address
    table.add(deviceAt({10, 0, 0, 9}, 4));
    table.clear();  // the last search found only the first three
    for (int i = 0; i < 3; ++i) {
        table.add(deviceAt({10, 0, 0, static_cast<std::uint8_t>(i == 0 ? 1 : 2)},
                           static_cast<std::uint8_t>(i + 1)));
    }

    struct Case {
        int selected;
        std::array<std::uint8_t, 4> ip;
        std::array<std::uint8_t, 4> mask;
        std::optional<std::string_view> message;
    };
    const std::array<std::uint8_t, 4> mask24{255, 255, 255, 0};
    const Case cases[] = {
        {0, {0, 0, 0, 0}, mask24, kIpAddressError},
        {0, {255, 255, 255, 255}, {0, 0, 0, 0}, kIpAddressError},
        {0, {10, 0, 0, 0}, mask24, kAddressSettingError},
        {0, {10, 0, 0, 255}, mask24, kAddressSettingError},
        {0, {10, 0, 0, 5}, {255, 255, 255, 255}, kAddressSettingError},
        {0, {10, 0, 0, 2}, mask24, kSameIpExists},
        {0, {10, 0, 0, 1}, mask24, std::nullopt},   // keeping its own address
        {1, {10, 0, 0, 2}, mask24, kSameIpExists},  // the other device at 10.0.0.2
        {2, {10, 0, 0, 2}, mask24, kSameIpExists},
        {0, {10, 0, 0, 9}, mask24, std::nullopt},  // beyond the count: not of the last search
        {0, {0, 0, 0, 5}, mask24, std::nullopt},
    };
    for (const auto& c : cases) {
        // checkSettingEntry takes the row being changed from the table's selection.
        table.select(c.selected);
        EXPECT_EQ(checkSettingEntry({c.ip, c.mask}, table), c.message)
            << static_cast<int>(c.ip[0]) << "." << static_cast<int>(c.ip[3]) << " selected "
            << c.selected;
    }
}

}  // namespace
