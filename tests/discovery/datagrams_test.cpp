/*
 * Checks the byte layout of the search request and the setting datagram, the recognition of reply
 * headers, and the login buffers that feed the setting datagram. The devices come from deviceAt,
 * whose device data depends on the MAC tail, so a test can work out each expected byte from its
 * position.
 */
#include "settings_utility/discovery/datagrams.h"

#include <gtest/gtest.h>

#include "settings_utility/discovery/address_check.h"
#include "tests/discovery/device_builders.h"

namespace {

using namespace rx5::discovery;

TEST(SearchRequest, IsTheSixteenByteSearchCommand) {
    const SearchRequest expected{0x05, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(searchRequest(), expected);
}

TEST(ReplyHeaders, ExamineBytesZeroTwoAndThreeOnly) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool search;
        bool setting;
    };
    // No input is both kinds of reply, and one shorter than four bytes is neither.
    const Case cases[] = {
        {{0x05, 0x00, 0x10, 0x01}, true, false},
        {{0x05, 0x5A, 0x10, 0x01}, true, false},  // byte 1 is not examined
        {{0x05, 0x00, 0x10, 0x02}, false, true},
        {{0x05, 0x00, 0x00, 0x01}, false, false},  // a request, not a reply
        {{0x06, 0x00, 0x10, 0x01}, false, false},
        {{0x05, 0x00, 0x10}, false, false},
        {{}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasSearchReplyHeader(c.bytes), c.search);
        EXPECT_EQ(hasSettingReplyHeader(c.bytes), c.setting);
    }
}

TEST(SettingDatagram, CarriesMacLoginNewAddressAndDeviceData) {
    DeviceTable table;
    table.add(rx5::test::deviceAt({10, 0, 0, 7}, 0x33));
    // The selection must be made before table.selected() is used below.
    table.select(0);
    LoginBuffers login;
    login.fill("abcdefghijklmnopqrst", "pass");  // 20 characters: only the first 15 go out

    const SettingDatagram datagram = settingDatagram(
        withSettingEntry(table.selected(), {{192, 168, 5, 20}, {255, 255, 0, 0}}), login);

    SettingDatagram expected{};
    expected[0] = 0x05;
    expected[3] = 0x02;
    const std::uint8_t mac[] = {0x00, 0x80, 0x92, 0x10, 0x20, 0x33};
    std::copy(std::begin(mac), std::end(mac), expected.begin() + 4);
    const std::string loginId = "abcdefghijklmno";
    std::copy(loginId.begin(), loginId.end(), expected.begin() + 16);
    const std::string password = "pass";
    std::copy(password.begin(), password.end(), expected.begin() + 32);
    const std::uint8_t address[] = {192, 168, 5, 20, 255, 255, 0, 0};
    std::copy(std::begin(address), std::end(address), expected.begin() + 48);
    // Reply bytes 24 to 71 move up by 32 to offsets 56 to 103. For i = 24 the value is 0x18 ^ 0x33
    // = 0x2B, expected at offset 56.
    for (std::size_t i = 24; i < 72; ++i) {
        expected[56 + (i - 24)] = static_cast<std::uint8_t>(i ^ 0x33);
    }
    EXPECT_EQ(datagram, expected);
}

TEST(SettingDatagram, EmptyLoginGivesZeroFields) {
    DeviceTable table;
    table.add(rx5::test::deviceAt({10, 0, 0, 7}, 0x01));
    LoginBuffers login;
    login.fill("", "");
    const SettingDatagram datagram = settingDatagram(table.at(0), login);
    // Offsets 16 to 47 hold both login fields, 16 bytes each.
    EXPECT_TRUE(
        std::all_of(datagram.begin() + 16, datagram.begin() + 48, [](auto b) { return b == 0; }));
    // Behind the 48 bytes of device data the datagram is zero up to its end.
    EXPECT_TRUE(std::all_of(datagram.begin() + 104, datagram.end(), [](auto b) { return b == 0; }));
}

TEST(LoginBuffers, HoldAtMostFifteenBytesAndATerminatingZero) {
    LoginBuffers login;
    login.fill(std::string(40, 'x'), "short");
    login.fill("abc", "pw");  // refilling clears what a longer text left behind
    // The comparison reads up to the first zero, so an x left right behind "abc" would show here.
    EXPECT_STREQ(login.loginId.data(), "abc");
    EXPECT_STREQ(login.password.data(), "pw");
    // One text is cut from 40 to 15 characters, the other fits exactly; both must still end in a
    // zero.
    login.fill(std::string(40, 'x'), std::string(15, 'y'));
    EXPECT_EQ(std::string(login.loginId.data()), std::string(15, 'x'));
    EXPECT_EQ(std::string(login.password.data()), std::string(15, 'y'));
    EXPECT_TRUE(std::all_of(login.loginId.begin() + 15, login.loginId.end(),
                            [](char c) { return c == 0; }));
}

}  // namespace
