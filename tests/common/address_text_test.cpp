/*
 * Tests the text forms of IPv4 and MAC addresses and the check of a host address against its mask.
 * The parsers are expected to refuse a bad text with an empty result. The loops stream their input
 * into the assertion, so a failure names its case.
 */
#include "common/address_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressText, FormatsAsTheDeviceListShowsThem) {
    const std::array<std::uint8_t, 4> ip{10, 0, 255, 7};
    // The digits' case in the source makes no difference; the expected text is lower case with two
    // digits for each byte.
    const std::array<std::uint8_t, 6> mac{0x00, 0x80, 0x92, 0xAB, 0x0c, 0xFF};
    EXPECT_EQ(rx5::formatIpv4(ip), "10.0.255.7");
    EXPECT_EQ(rx5::formatMac(mac), "00-80-92-ab-0c-ff");
}

TEST(AddressText, ParsesDottedAddresses) {
    struct Case {
        const char* text;
        std::optional<std::array<std::uint8_t, 4>> expected;
    };
    // The refused texts cover a number above 255, too few or too many parts, an empty part, a
    // trailing space, a sign and a four-digit number.
    const Case cases[] = {
        {"192.168.1.200", std::array<std::uint8_t, 4>{192, 168, 1, 200}},
        {"0.0.0.0", std::array<std::uint8_t, 4>{0, 0, 0, 0}},
        {"255.255.255.255", std::array<std::uint8_t, 4>{255, 255, 255, 255}},
        {"256.1.1.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"0001.2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rx5::parseIpv4(c.text), c.expected) << c.text;
    }
}

TEST(AddressText, ParsesMacAddresses) {
    const std::array<std::uint8_t, 6> expected{0x00, 0x80, 0x92, 0xab, 0x0c, 0xff};
    EXPECT_EQ(rx5::parseMac("00-80-92-ab-0c-ff"), expected);
    EXPECT_EQ(rx5::parseMac("00:80:92:AB:0C:FF"), expected);
    // The text with "+" has the right length and separators; it is there because common number
    // parsers accept a sign.
    for (const char* bad : {"00-80-92-ab-0c", "00-80-92-ab-0c-ff-00", "0g-80-92-ab-0c-ff",
                            "00_80_92_ab_0c_ff", "+0-80-92-ab-0c-ff", ""}) {
        EXPECT_FALSE(rx5::parseMac(bad)) << bad;
    }
}

TEST(CheckIpAndMask, AcceptsOnlyUsableHostAddresses) {
    struct Case {
        const char* ip;
        const char* mask;
        bool usable;
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", true},
        {"192.168.1.0", "255.255.255.0", false},    // host part all zeros
        {"192.168.1.255", "255.255.255.0", false},  // host part all ones
        {"192.168.1.10", "255.255.255.255", false},
        {"192.168.1.10", "0.0.0.0", false},
        {"0.0.0.0", "255.255.255.0", false},
        {"0.0.0.5", "255.255.255.0", true},  // a first number 0 is allowed
        {"10.1.0.1", "255.0.255.0", true},   // the mask need not be contiguous
        {"10.0.5.0", "255.0.255.0", false},  // the host bits lie in the holes, and are all zeros
        {"256.1.1.1", "255.255.255.0", false},
        {"10.1.1.1", "255.255.256.0", false},
        {"10.1.1.1", "255.255.255.128", true},
        {"10.1.1.127", "255.255.255.128", false},
        {"10.1.1", "255.255.255.0", false},
        {"10.1.1.1.1", "255.255.255.0", false},
        {"10.1.1.x", "255.255.255.0", false},
        {"99999999999999999999.1.1.1", "255.255.255.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rx5::CheckIpAndMask(c.ip, c.mask), c.usable) << c.ip << " / " << c.mask;
    }
}

}  // namespace
