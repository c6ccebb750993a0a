/*
 * Checks the four text conversions between Shift_JIS, ISO-2022-JP and EUC-JP in three ways:
 * against iconv as a reference, against hand-written bytes for malformed or truncated input, and
 * against themselves when one text is fed in pieces. Tests of two-byte codes draw on one table,
 * built on first use and then shared. The edge-case and bounds tests go through a helper with
 * exact-size heap buffers, which the address sanitizer can watch. Throughout, A is Shift_JIS to
 * JIS, B is Shift_JIS to EUC, C is JIS to Shift_JIS and D is EUC to Shift_JIS.
 */
#include "jis_conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/iconv_oracle.h"

namespace {

using namespace ovftp;
namespace test = rx5::test;

// Takes unsigned values so that bytes above 0x7F can be written in hex without a narrowing error.
// Zero bytes survive, because the length comes from the list and not from a terminator.
std::string bytes(std::initializer_list<unsigned char> list) {
    return {list.begin(), list.end()};
}

const std::string kToKanji = bytes({0x1B, '$', 'B'});
const std::string kToAscii = bytes({0x1B, '(', 'B'});

std::string sjisToJis(std::string_view text) {
    return convertText(kSjisToJis, text);
}
std::string sjisToEuc(std::string_view text) {
    return convertText(kSjisToEuc, text);
}
std::string jisToSjis(std::string_view text) {
    return convertText(kJisToSjis, text);
}
std::string eucToSjis(std::string_view text) {
    return convertText(kEucToSjis, text);
}

// Runs a conversion from a heap copy of exactly the input's size into a heap buffer of exactly
// its bound, so that the address sanitizer reports any byte read or written past either end.
std::string convertExact(const TextConversion& conversion, std::string_view input) {
    const std::vector<char> exactInput(input.begin(), input.end());
    // The bound depends on the input's length alone and has to cover growth: in A the seven bytes
    // 'a' 82 A0 'b' 82 A0 'c' become 4 + 5 + 4 + 5 + 4 = 22, since each change of state costs a
    // three-byte escape.
    std::vector<char> exactOutput(conversion.bound(input.size()));
    const std::size_t count =
        conversion.convert(std::string_view(exactInput.data(), exactInput.size()), exactOutput);
    // A count past the bound fails here without ending the function, so the return below clamps it
    // and never reads beyond the buffer itself.
    EXPECT_LE(count, exactOutput.size());
    return {exactOutput.data(), std::min(count, exactOutput.size())};
}

// Every Shift_JIS two-byte code that iconv takes to both ISO-2022-JP and EUC-JP: all of
// JIS X 0208.
struct OracleCode {
    std::string sjis;
    std::string jis;  // ESC $ B, the two bytes, ESC ( B
    std::string euc;
};

const std::vector<OracleCode>& oracleCodes() {
    // Initialised once, on the first call; later callers get the same vector, so the iconv sweep
    // is not repeated for each test.
    static const std::vector<OracleCode> codes = [] {
        test::IconvOracle toJis("SHIFT_JIS", "ISO-2022-JP");
        test::IconvOracle toEuc("SHIFT_JIS", "EUC-JP");
        std::vector<OracleCode> found;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            // The library's own lead-byte test picks the rows. If it refused a genuine lead byte,
            // that row would be missing here and the expected count of 6879 would not be met.
            if (!isLeadByte(static_cast<unsigned char>(lead))) {
                continue;
            }
            // Tries every trail value, invalid ones such as 0x00 included, and leaves it to iconv
            // to sort them out. The braces build a two-character string, so a zero trail byte is
            // kept.
            for (int trail = 0x00; trail <= 0xFF; ++trail) {
                const std::string sjis{static_cast<char>(lead), static_cast<char>(trail)};
                auto jis = toJis.convert(sjis);
                auto euc = toEuc.convert(sjis);
                if (jis && euc) {
                    found.push_back({sjis, std::move(*jis), std::move(*euc)});
                }
            }
        }
        return found;
    }();
    return codes;
}

TEST(JisConversionsOracle, IconvKnowsAllOfJisX0208) {
    EXPECT_EQ(oracleCodes().size(), 6879U);
}

TEST(JisConversionsOracle, EveryTwoByteCodeMatchesIconv) {
    test::IconvOracle jisToSjisOracle("ISO-2022-JP", "SHIFT_JIS");
    test::IconvOracle eucToSjisOracle("EUC-JP", "SHIFT_JIS");
    int mismatches = 0;
    for (const OracleCode& code : oracleCodes()) {
        // iconv closes with ESC ( B; conversion A stays in kanji state.
        const bool same = sjisToJis(code.sjis) + kToAscii == code.jis &&
                          sjisToEuc(code.sjis) == code.euc &&
                          jisToSjis(code.jis) == jisToSjisOracle.convert(code.jis) &&
                          eucToSjis(code.euc) == eucToSjisOracle.convert(code.euc) &&
                          jisToSjis(code.jis) == code.sjis && eucToSjis(code.euc) == code.sjis;
        // Every mismatch is counted, but just the first ten are printed, so a broken table does
        // not flood the log with thousands of lines.
        if (!same && ++mismatches <= 10) {
            // Joins the two bytes into one code for the message: 0x82 and 0xA0 print as 82a0. The
            // casts stop a negative char from spoiling the result.
            ADD_FAILURE() << "Shift_JIS " << std::hex
                          << (static_cast<unsigned char>(code.sjis[0]) << 8 |
                              static_cast<unsigned char>(code.sjis[1]));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// All codes in one text, each followed by an ASCII letter, so the escape sequences between
// them come out exactly as iconv writes them.
TEST(JisConversionsOracle, MixedTextMatchesIconv) {
    std::string sjis;
    for (const OracleCode& code : oracleCodes()) {
        sjis += code.sjis;
        // The letter forces a return to ASCII after each code and leaves the text ending in ASCII,
        // so no closing escape has to be added for A. The text must also start with a kanji:
        // before leading ASCII, A writes an ESC ( B that iconv omits.
        sjis += 'a';
    }
    const auto jis = test::IconvOracle("SHIFT_JIS", "ISO-2022-JP").convert(sjis);
    const auto euc = test::IconvOracle("SHIFT_JIS", "EUC-JP").convert(sjis);
    // Both results are dereferenced below, so the test has to stop here if iconv refused the text.
    ASSERT_TRUE(jis && euc);
    EXPECT_EQ(sjisToJis(sjis), *jis);
    EXPECT_EQ(sjisToEuc(sjis), *euc);
    EXPECT_EQ(jisToSjis(*jis), sjis);
    EXPECT_EQ(eucToSjis(*euc), sjis);
}

// iconv writes some ASCII bytes as JIS X 0201 Roman (ESC ( J); the byte itself is what counts.
std::string withoutEscapes(std::string_view jis) {
    std::string plain;
    for (std::size_t i = 0; i < jis.size(); ++i) {
        // Skips three bytes, two here and one by the loop. The length check keeps an ESC with
        // fewer than two bytes after it, which matters when the tested byte is 0x1B itself: ESC (
        // B ESC becomes a single ESC.
        if (jis[i] == '\x1B' && i + 2 < jis.size() && (jis[i + 1] == '(' || jis[i + 1] == '$')) {
            i += 2;
        } else {
            plain += jis[i];
        }
    }
    return plain;
}

TEST(JisConversionsOracle, EverySingleByteMatchesIconv) {
    test::IconvOracle sjisToJisOracle("SHIFT_JIS", "ISO-2022-JP");
    test::IconvOracle sjisToEucOracle("SHIFT_JIS", "EUC-JP");
    test::IconvOracle jisToSjisOracle("ISO-2022-JP", "SHIFT_JIS");
    test::IconvOracle eucToSjisOracle("EUC-JP", "SHIFT_JIS");
    // Counts the comparisons really made, because bytes iconv refuses are skipped silently. The
    // expected total is 512 - 1 + 126 = 637, with 63 katakana from 0xDF - 0xA1 + 1; without it, an
    // iconv that refused everything would let the test pass.
    int compared = 0;
    for (int value = 0; value <= 0xFF; ++value) {
        const std::string single(1, static_cast<char>(value));
        SCOPED_TRACE(value);
        if (const auto jis = sjisToJisOracle.convert(single)) {
            EXPECT_EQ(withoutEscapes(sjisToJis(single)), withoutEscapes(*jis));
            ++compared;
        }
        if (const auto euc = sjisToEucOracle.convert(single)) {
            EXPECT_EQ(sjisToEuc(single), *euc);
            ++compared;
        }
        // C drops whatever comes before the first escape sequence, so the byte needs ESC ( B in
        // front of it to be converted at all.
        const std::string asciiText = kToAscii + single;
        if (const auto sjis = jisToSjisOracle.convert(asciiText)) {
            EXPECT_EQ(jisToSjis(asciiText), *sjis);
            ++compared;
        }
        if (const auto sjis = eucToSjisOracle.convert(single)) {
            EXPECT_EQ(eucToSjis(single), *sjis);
            ++compared;
        }
        // In EUC-JP, 0x8E announces a half-width katakana, so those characters can be tested in D
        // only as a pair with this prefix.
        const std::string katakana = bytes({0x8E}) + single;
        if (const auto sjis = eucToSjisOracle.convert(katakana)) {
            EXPECT_EQ(eucToSjis(katakana), *sjis);
            ++compared;
        }
    }
    // ASCII in all four directions (iconv refuses a lone ESC in ISO-2022-JP), half-width
    // katakana 0xA1-0xDF in B and D.
    EXPECT_EQ(compared, 4 * 128 - 1 + 2 * 63);
}

struct EdgeCase {
    const char* name;
    const TextConversion* conversion;
    std::string input;
    std::string expected;
    // Lets GoogleTest print the case's name in its messages instead of a dump of the struct's
    // bytes.
    friend void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }
};

class JisConversionsEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(JisConversionsEdge, Converts) {
    const EdgeCase& edge = GetParam();
    // Goes through the exact-size helper, so a truncated character or escape at the end also shows
    // whether the conversion reads past its input.
    EXPECT_EQ(convertExact(*edge.conversion, edge.input), edge.expected);
}

// One character recurs as a yardstick: JIS 24 22, EUC A4 A2 (each JIS byte plus 0x80) and
// Shift_JIS 82 A0. Codes without a counterpart become two zero bytes in A and C, but the geta mark
// in B and D, A2 AE in EUC and 81 AC in Shift_JIS. Case names become test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, JisConversionsEdge,
    testing::Values(
        EdgeCase{"AsciiThenKanjiEndsInKanji", &kSjisToJis, bytes({'a', 'b', 0x82, 0xA0}),
                 kToAscii + "ab" + kToKanji + bytes({0x24, 0x22})},
        EdgeCase{"HalfWidthKatakanaStays8Bit", &kSjisToJis, bytes({0xB1}),
                 kToAscii + bytes({0xB1})},
        EdgeCase{"CodeOutsideJisGivesZeros", &kSjisToJis, bytes({0xF0, 0x40}),
                 kToKanji + bytes({0x00, 0x00})},
        EdgeCase{"TrailByte7FHasNoJisCode", &kSjisToJis, bytes({0x81, 0x7F}),
                 kToKanji + bytes({0x00, 0x00})},
        EdgeCase{"LeadByteCutShortIsDroppedA", &kSjisToJis, bytes({'a', 0x82}), kToAscii + "a"},
        EdgeCase{"KatakanaGetsPrefix", &kSjisToEuc, bytes({0xB1}), bytes({0x8E, 0xB1})},
        EdgeCase{"ByteA0GetsPrefix", &kSjisToEuc, bytes({0xA0}), bytes({0x8E, 0xA0})},
        EdgeCase{"HiraganaA", &kSjisToEuc, bytes({0x82, 0xA0}), bytes({0xA4, 0xA2})},
        EdgeCase{"OtherBytesCopied", &kSjisToEuc, bytes({0x80, 0xFD, 0xFE, 0xFF}),
                 bytes({0x80, 0xFD, 0xFE, 0xFF})},
        EdgeCase{"UserDefinedGivesGeta", &kSjisToEuc, bytes({0xF0, 0x40, 0xFC, 0xFC}),
                 bytes({0xA2, 0xAE, 0xA2, 0xAE})},
        EdgeCase{"BadTrailGivesGetaAndTakesIt", &kSjisToEuc, bytes({0x81, '/', 0x81, 0xFD}),
                 bytes({0xA2, 0xAE, 0xA2, 0xAE})},
        EdgeCase{"LeadByteCutShortIsDroppedB", &kSjisToEuc, bytes({'a', 0x82}), "a"},
        EdgeCase{"BytesBeforeFirstEscapeDropped", &kJisToSjis,
                 "ab" + kToKanji + bytes({0x24, 0x22}) + kToAscii + "c", bytes({0x82, 0xA0, 'c'})},
        EdgeCase{"JisCodeOutsideGridGivesZeros", &kJisToSjis, kToKanji + bytes({0x7F, 0x21}),
                 bytes({0x00, 0x00})},
        EdgeCase{"LoneByteInKanjiStateDropped", &kJisToSjis, kToKanji + bytes({0x24, 0x22, 0x24}),
                 bytes({0x82, 0xA0})},
        EdgeCase{"EscapeCutShortAfterTwoDropped", &kJisToSjis, kToAscii + "a" + bytes({0x1B, '$'}),
                 "a"},
        EdgeCase{"EscapeCutShortAfterOneDropped", &kJisToSjis, kToAscii + "a" + bytes({0x1B}), "a"},
        EdgeCase{"KatakanaPairGivesOneByte", &kEucToSjis, bytes({0x8E, 0xB1}), bytes({0xB1})},
        EdgeCase{"EucHiraganaA", &kEucToSjis, bytes({0xA4, 0xA2}), bytes({0x82, 0xA0})},
        EdgeCase{"HighByteFFGivesGeta", &kEucToSjis, bytes({0xFF, 0xA1}), bytes({0x81, 0xAC})},
        EdgeCase{"EucPairCutShortDropped", &kEucToSjis, bytes({'a', 0xA4}), "a"},
        EdgeCase{"KatakanaPrefixCutShortDropped", &kEucToSjis, bytes({'a', 0x8E}), "a"}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

constexpr TextConversion kAllConversions[] = {kSjisToJis, kSjisToEuc, kJisToSjis, kEucToSjis};

// Random bytes and every prefix of a text mixing all kinds of characters and escapes: each
// conversion stays within its bound and, on exact-size buffers, reads nothing past the input.
TEST(JisConversionsBounds, StayInsideInputAndOutputBounds) {
    std::vector<std::string> inputs;
    const std::string mixed = kToKanji +
                              bytes({0x24, 0x22, 0x82, 0xA0, 0xB1, 0x8E, 0xB1, 'a', 0x1B, '(', 'B',
                                     0xFF, 0xA1, 0xF0, 0x40, 0x81}) +
                              kToAscii + "z" + bytes({0x1B, '$'});
    // The limit is inclusive, so the 25-byte text gives 26 inputs, from the empty string to the
    // whole text.
    for (std::size_t length = 0; length <= mixed.size(); ++length) {
        inputs.push_back(mixed.substr(0, length));
    }
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> byte(0, 0xFF);
    for (int i = 0; i < 2000; ++i) {
        // Lengths cycle through 0 to 36, so short inputs, the empty one among them, come up again
        // and again with different bytes.
        std::string input(static_cast<std::size_t>(i % 37), '\0');
        for (char& c : input) {
            c = static_cast<char>(byte(random));
        }
        inputs.push_back(std::move(input));
    }
    // Worst case for A: every byte switches the state.
    inputs.push_back(bytes({'a', 0x82, 0xA0, 'b', 0x82, 0xA0, 'c'}));
    for (const std::string& input : inputs) {
        for (const TextConversion& each : kAllConversions) {
            // The result is ignored on purpose: what counts is the bound check inside the helper
            // and the sanitizer's watch over both buffers.
            convertExact(each, input);
        }
    }
}

// A text converted in pieces, as a file read or received in blocks is, gives exactly what the
// whole text gives: every cut, inside a two-byte character or an escape sequence included.
TEST(JisConversionsStream, PiecesOfEverySizeGiveTheWholeConversion) {
    const std::string sjis = bytes({'<', 'a', '>', 0x82, 0xA0, 0x82, 0xA2, 0xB1, 0x8A, 0xBF, 'z',
                                    0x81, 0x40, 0xF0, 0x40, '\n', 0x82});
    // The texts end in unfinished sequences, so the tests also cover bytes still held back when
    // the input stops. The JIS text adds two letters before the first escape and an escape naming
    // another character set, ESC $ A.
    std::vector<std::pair<const TextConversion*, std::string>> cases = {
        {&kSjisToJis, sjis},
        {&kSjisToEuc, sjis},
        {&kJisToSjis, "ab" + convertText(kSjisToJis, sjis) + bytes({0x1B, '$', 'A', 0x1B, '('})},
        {&kEucToSjis, convertText(kSjisToEuc, sjis) + bytes({0xFF, 0xA1, 0x8E})}};
    std::mt19937 random(20240502);
    std::uniform_int_distribution<int> byte(0, 0xFF);
    for (const TextConversion& each : kAllConversions) {
        std::string noise(300, '\0');
        for (char& c : noise) {
            c = static_cast<char>(byte(random));
        }
        // Taking the address is valid after the loop because the reference names an element of the
        // constant array, not a copy.
        cases.emplace_back(&each, std::move(noise));
    }
    for (const auto& [conversion, text] : cases) {
        const std::string whole = convertText(*conversion, text);
        // A piece size of n puts a cut at offset n, so running through all sizes cuts the text at
        // each position at least once; the last size passes it whole.
        for (std::size_t pieceSize = 1; pieceSize <= text.size(); ++pieceSize) {
            // Each piece size needs a fresh object, since state and held-back bytes left from the
            // previous round would change the start of this one.
            StreamConversion stream(*conversion);
            std::string joined;
            for (std::size_t at = 0; at < text.size(); at += pieceSize) {
                // The last piece may be shorter, as substr stops at the end of the text. No
                // closing call follows: an incomplete character at the end is dropped, just as in
                // the whole conversion.
                joined += stream.convert(std::string_view(text).substr(at, pieceSize));
            }
            ASSERT_EQ(joined, whole) << "pieces of " << pieceSize << " bytes";
        }
    }
}

}  // namespace
