/*
 * Checks the conversion between UTF-8 and code page 932 in both directions, with text it can hold,
 * text it must refuse and empty text, and compares the lead byte test with its two ranges over all
 * 256 byte values.
 */
#include "common/cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932LeadByte, MatchesTheTwoLeadRanges) {
    for (int byte = 0; byte < 256; ++byte) {
        const bool expected = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(rx5::isCp932LeadByte(static_cast<unsigned char>(byte)), expected) << byte;
    }
}

TEST(Cp932Conversion, JapaneseTextRoundTrips) {
    const std::string utf8 =
        "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 abc \xEF\xBD\xB1";  // テスト abc ｱ
    const auto cp932 = rx5::utf8ToCp932(utf8);
    ASSERT_TRUE(cp932);
    // Each full-width katakana takes two bytes, 0x83 and a second one, while the half-width one is
    // the single byte 0xB1, which lies between the two lead ranges.
    EXPECT_EQ(*cp932, "\x83\x65\x83\x58\x83\x67 abc \xB1");
    EXPECT_EQ(rx5::cp932ToUtf8(*cp932), utf8);
}

TEST(Cp932Conversion, RefusesWhatCp932CannotHold) {
    struct Case {
        const char* name;
        std::string utf8;
    };
    const Case cases[] = {
        {"emoji", "id\xF0\x9F\x98\x80"},
        {"hangul", "\xEA\xB0\x80"},
        {"broken utf-8", "ab\xC3"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(rx5::utf8ToCp932(c.utf8)) << c.name;
    }
    EXPECT_FALSE(rx5::cp932ToUtf8("\x83"));  // a lead byte without its second byte
}

TEST(Cp932Conversion, EmptyTextIsEmpty) {
    EXPECT_EQ(rx5::utf8ToCp932(""), "");
    EXPECT_EQ(rx5::cp932ToUtf8(""), "");
}

}  // namespace
