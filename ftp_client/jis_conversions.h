#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The Japanese text conversions of text transfers: Shift_JIS on the PC side, ISO-2022-JP (JIS)
// or EUC-JP on the server side. Pure functions over byte buffers; each reads its input once and
// never past its end, and writes no more than its bound.
//
// Cases the conversions settle themselves:
// - A character cut short at the end of the input (a lead byte, the first byte of an EUC-JP pair,
//   a lone byte in kanji state, an escape sequence) is dropped: half a character has no meaning.
// - Shift_JIS to ISO-2022-JP and back: a code outside the 94 x 94 grid of JIS X 0208 (lead byte
//   0xF0-0xFC, trail byte 0x7F or outside 0x40-0xFC, JIS byte outside 0x21-0x7E) gives 0x00 0x00.
// - Shift_JIS to EUC-JP of a lead byte 0xF0-0xFC (user-defined and vendor characters), or of a
//   lead byte followed by a byte outside 0x40-0xFC, gives the geta mark 0xA2 0xAE: EUC-JP has no
//   two-byte code for it, and a remote file name never gains an ASCII byte such as '/' this way.
// - EUC-JP to Shift_JIS of the byte 0xFF and the byte after it gives the geta mark 0x81 0xAC.
namespace ovftp {

// CP932 lead byte: the first byte of a two-byte character.
constexpr bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Largest output of each conversion for an input of the given length.
constexpr std::size_t sjisToJisBound(std::size_t length) {
    return 3 * length + 3;
}
constexpr std::size_t sjisToEucBound(std::size_t length) {
    return 2 * length;
}
constexpr std::size_t jisToSjisBound(std::size_t length) {
    return length;
}
constexpr std::size_t eucToSjisBound(std::size_t length) {
    return length;
}

// The designation an ISO-2022-JP text is in: before its first escape sequence, after ESC $ B
// (JIS X 0208), after ESC ( B (ASCII). Conversions A and C carry it from one piece of a text to
// the next.
enum class JisState { None, Kanji, Ascii };

// How far one step of a conversion went: the input bytes it took and the bytes it wrote. Input
// it left is a character cut short at the end of the piece, to be completed by the next one.
struct ConversionStep {
    std::size_t consumed;
    std::size_t written;
};

// A conversion of one piece of a text, in the state the piece before it left; `out` holds at
// least the bound for the piece's length.
ConversionStep sjisToJisStep(std::string_view sjis, std::span<char> out, JisState& state);
ConversionStep sjisToEucStep(std::string_view sjis, std::span<char> out, JisState& state);
ConversionStep jisToSjisStep(std::string_view jis, std::span<char> out, JisState& state);
ConversionStep eucToSjisStep(std::string_view euc, std::span<char> out, JisState& state);

// Each conversion of a whole text writes into `out`, which holds at least its bound for the
// input's length, and returns the number of bytes written.
//
// Shift_JIS to ISO-2022-JP: ESC $ B before two-byte characters, ESC ( B before single bytes
// (half-width katakana stay 8-bit); no escape is added at the end.
std::size_t sjisToJis(std::string_view sjis, std::span<char> out);
// Shift_JIS to EUC-JP: half-width katakana get the prefix 0x8E.
std::size_t sjisToEuc(std::string_view sjis, std::span<char> out);
// ISO-2022-JP to Shift_JIS: bytes before the first escape sequence are dropped.
std::size_t jisToSjis(std::string_view jis, std::span<char> out);
// EUC-JP to Shift_JIS: 0x8E pairs give the half-width katakana byte alone.
std::size_t eucToSjis(std::string_view euc, std::span<char> out);

// A conversion, its bound and its step.
struct TextConversion {
    std::size_t (*convert)(std::string_view input, std::span<char> out);
    std::size_t (*bound)(std::size_t length);
    ConversionStep (*step)(std::string_view input, std::span<char> out, JisState& state);
};
inline constexpr TextConversion kSjisToJis{sjisToJis, sjisToJisBound, sjisToJisStep};
inline constexpr TextConversion kSjisToEuc{sjisToEuc, sjisToEucBound, sjisToEucStep};
inline constexpr TextConversion kJisToSjis{jisToSjis, jisToSjisBound, jisToSjisStep};
inline constexpr TextConversion kEucToSjis{eucToSjis, eucToSjisBound, eucToSjisStep};

// The converted text as a new string.
std::string convertText(const TextConversion& conversion, std::string_view input);

// Converts a text that comes in pieces (a file read or received in blocks) into exactly what
// convertText gives for the whole: the state and a character cut short at the end of a piece go
// on to the next piece. What is left when the text ends is dropped, as at the end of a whole
// text. Its memory is the output of one piece.
class StreamConversion final {
public:
    explicit StreamConversion(const TextConversion& conversion) : m_conversion(conversion) {}

    // The converted form of the piece; valid until the next call.
    std::string_view convert(std::string_view piece);

private:
    // ESC $ B and ESC ( B; every other character takes one or two bytes.
    static constexpr std::size_t kLongestCharacter = 3;

    const TextConversion& m_conversion;
    JisState m_state = JisState::None;
    std::string m_pending;  // a character cut short at the end of the last piece
    std::string m_out;
};

}  // namespace ovftp
