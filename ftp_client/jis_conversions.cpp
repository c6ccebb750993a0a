#include "jis_conversions.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace ovftp {

namespace {

using Byte = unsigned char;

constexpr Byte kEsc = 0x1B;

struct BytePair {
    Byte high;
    Byte low;
};

// The geta mark, written where a character has no counterpart.
constexpr BytePair kEucGeta{0xA2, 0xAE};
constexpr BytePair kSjisGeta{0x81, 0xAC};

bool isJisByte(Byte byte) {
    return byte >= 0x21 && byte <= 0x7E;
}

// Shift_JIS to JIS X 0208 by arithmetic; a code outside the 94 x 94 grid gives 0x00 0x00.
BytePair sjisToJisCode(Byte lead, Byte trail) {
    const bool leadInGrid = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    const bool trailInGrid = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
    if (!leadInGrid || !trailInGrid) {
        return {0x00, 0x00};
    }
    auto row = static_cast<Byte>((lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1);
    if (trail < 0x9F) {
        return {static_cast<Byte>(row - 1),
                static_cast<Byte>(trail - (trail >= 0x80 ? 0x20 : 0x1F))};
    }
    return {row, static_cast<Byte>(trail - 0x7E)};
}

// EUC-JP (JIS X 0208 with the high bit set) to Shift_JIS as tables made from the arithmetic: the
// first byte from h (h / 2 or (h + 1) / 2, plus 0x30 below 0xDF and 0x70 from there), the second
// from l and whether h is odd (l - 0x61, one more above 0x7E) or even (l - 2). Lookups instead of
// branches, since odd and even rows alternate at random in Japanese text.
constexpr std::array<Byte, 256> kEucLead = [] {
    std::array<Byte, 256> lead{};
    for (int high = 0; high < 256; ++high) {
        lead[static_cast<std::size_t>(high)] =
            static_cast<Byte>((high + 1) / 2 + (high < 0xDF ? 0x30 : 0x70));
    }
    return lead;
}();
constexpr std::array<std::array<Byte, 256>, 2> kEucCell = [] {
    std::array<std::array<Byte, 256>, 2> cell{};
    for (int low = 0; low < 256; ++low) {
        const auto index = static_cast<std::size_t>(low);
        cell[0][index] = static_cast<Byte>(low - 2);
        const auto odd = static_cast<Byte>(low - 0x61);
        cell[1][index] = static_cast<Byte>(odd > 0x7E ? odd + 1 : odd);
    }
    return cell;
}();

// JIS X 0208 to Shift_JIS; a code outside the 94 x 94 grid gives 0x00 0x00.
BytePair jisToSjisCode(Byte row, Byte cell) {
    if (!isJisByte(row) || !isJisByte(cell)) {
        return {0x00, 0x00};
    }
    return {kEucLead[row | 0x80], kEucCell[row & 1][cell | 0x80]};
}

// The conversions write through a local cursor; a cursor kept in an object would be reloaded
// after every byte, since byte stores may alias anything.
Byte* bytesOf(std::span<char> text) {
    return reinterpret_cast<Byte*>(text.data());
}
const Byte* bytesOf(std::string_view text) {
    return reinterpret_cast<const Byte*>(text.data());
}

Byte* put(Byte* out, BytePair pair) {
    out[0] = pair.high;
    out[1] = pair.low;
    return out + 2;
}

Byte* putEscape(Byte* out, Byte first, Byte second) {
    out[0] = kEsc;
    out[1] = first;
    out[2] = second;
    return out + 3;
}

ConversionStep stepOf(std::string_view input, const Byte* in, std::span<char> text,
                      const Byte* out) {
    return {static_cast<std::size_t>(in - bytesOf(input)),
            static_cast<std::size_t>(out - bytesOf(text))};
}

// The end of the run of ASCII bytes (below 0x80) that starts at `in`, looked at eight bytes at a
// time.
const Byte* asciiRunEnd(const Byte* in, const Byte* end) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    while (end - in >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, in, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        in += 8;
    }
    while (in < end && *in <= 0x7F) {
        ++in;
    }
    return in;
}

enum class Escape { Kanji, Ascii, CutShort, None };

// Looks for ESC $ B or ESC ( B at the cursor, reading no byte past the end.
Escape escapeAt(const Byte* in, const Byte* end) {
    if (in[0] != kEsc) {
        return Escape::None;
    }
    if (end - in == 1) {
        return Escape::CutShort;
    }
    const Byte designator = in[1];
    if (designator != '$' && designator != '(') {
        return Escape::None;
    }
    if (end - in == 2) {
        return Escape::CutShort;
    }
    if (in[2] != 'B') {
        return Escape::None;
    }
    return designator == '$' ? Escape::Kanji : Escape::Ascii;
}

}  // namespace

ConversionStep sjisToJisStep(std::string_view sjis, std::span<char> text, JisState& state) {
    assert(text.size() >= sjisToJisBound(sjis.size()));
    Byte* out = bytesOf(text);
    const Byte* in = bytesOf(sjis);
    const Byte* const end = in + sjis.size();
    while (in < end) {
        const Byte byte = *in;
        if (isLeadByte(byte)) {
            if (end - in < 2) {
                break;
            }
            if (state != JisState::Kanji) {
                out = putEscape(out, '$', 'B');
                state = JisState::Kanji;
            }
            out = put(out, sjisToJisCode(byte, in[1]));
            in += 2;
        } else {
            if (state != JisState::Ascii) {
                out = putEscape(out, '(', 'B');
                state = JisState::Ascii;
            }
            *out++ = byte;
            ++in;
        }
    }
    return stepOf(sjis, in, text, out);
}

ConversionStep sjisToEucStep(std::string_view sjis, std::span<char> text, JisState&) {
    assert(text.size() >= sjisToEucBound(sjis.size()));
    Byte* out = bytesOf(text);
    const Byte* in = bytesOf(sjis);
    const Byte* const end = in + sjis.size();
    while (in < end) {
        const Byte byte = *in;
        if (byte >= 0xA0 && byte <= 0xDF) {
            out = put(out, {0x8E, byte});
            ++in;
            continue;
        }
        if (!isLeadByte(byte)) {
            *out++ = byte;
            ++in;
            continue;
        }
        if (end - in < 2) {
            break;
        }
        const Byte lead = byte;
        const Byte trail = in[1];
        in += 2;
        if (lead >= 0xF0 || trail < 0x40 || trail > 0xFC) {
            out = put(out, kEucGeta);
        } else if (trail <= 0x9E) {
            out = put(out, {static_cast<Byte>(lead <= 0x9F ? 2 * lead - 0x61 : 2 * lead + 0x1F),
                            static_cast<Byte>(trail <= 0x7F ? trail + 0x61 : trail + 0x60)});
        } else {
            out = put(out, {static_cast<Byte>(lead <= 0x9F ? 2 * (lead + 0x50) : 2 * (lead + 0x10)),
                            static_cast<Byte>(trail + 2)});
        }
    }
    return stepOf(sjis, in, text, out);
}

ConversionStep jisToSjisStep(std::string_view jis, std::span<char> text, JisState& state) {
    assert(text.size() >= jisToSjisBound(jis.size()));
    Byte* out = bytesOf(text);
    const Byte* in = bytesOf(jis);
    const Byte* const end = in + jis.size();
    while (in < end) {
        const Escape escape = escapeAt(in, end);
        if (escape == Escape::CutShort) {
            break;
        }
        if (escape != Escape::None) {
            state = escape == Escape::Kanji ? JisState::Kanji : JisState::Ascii;
            in += 3;
            continue;
        }
        if (state == JisState::Kanji) {
            if (end - in < 2) {
                break;
            }
            // The run of pairs up to the next escape sequence.
            do {
                out = put(out, jisToSjisCode(in[0], in[1]));
                in += 2;
            } while (end - in >= 2 && in[0] != kEsc);
            continue;
        }
        // The run of single bytes up to the next ESC: copied in ASCII state, dropped before the
        // first escape sequence.
        const auto* nextEscape = static_cast<const Byte*>(
            std::memchr(in + 1, kEsc, static_cast<std::size_t>(end - in - 1)));
        const Byte* runEnd = nextEscape != nullptr ? nextEscape : end;
        if (state == JisState::Ascii) {
            std::memcpy(out, in, static_cast<std::size_t>(runEnd - in));
            out += runEnd - in;
        }
        in = runEnd;
    }
    return stepOf(jis, in, text, out);
}

ConversionStep eucToSjisStep(std::string_view euc, std::span<char> text, JisState&) {
    assert(text.size() >= eucToSjisBound(euc.size()));
    Byte* out = bytesOf(text);
    const Byte* in = bytesOf(euc);
    const Byte* const end = in + euc.size();
    while (in < end) {
        // A run of ASCII bytes is copied as it is.
        const Byte* const run = asciiRunEnd(in, end);
        std::memcpy(out, in, static_cast<std::size_t>(run - in));
        out += run - in;
        in = run;
        // Then a run of byte pairs.
        while (end - in >= 2 && in[0] > 0x7F) {
            const Byte high = in[0];
            const Byte low = in[1];
            in += 2;
            if (high == 0x8E) {
                *out++ = low;
            } else if (high == 0xFF) {
                out = put(out, kSjisGeta);
            } else {
                out = put(out, {kEucLead[high], kEucCell[high & 1][low]});
            }
        }
        if (end - in == 1 && in[0] > 0x7F) {
            break;
        }
    }
    return stepOf(euc, in, text, out);
}

namespace {

// A whole text: a character cut short at its end is dropped.
template <ConversionStep (*Step)(std::string_view, std::span<char>, JisState&)>
std::size_t convertWhole(std::string_view input, std::span<char> out) {
    JisState state = JisState::None;
    return Step(input, out, state).written;
}

}  // namespace

std::size_t sjisToJis(std::string_view sjis, std::span<char> out) {
    return convertWhole<sjisToJisStep>(sjis, out);
}
std::size_t sjisToEuc(std::string_view sjis, std::span<char> out) {
    return convertWhole<sjisToEucStep>(sjis, out);
}
std::size_t jisToSjis(std::string_view jis, std::span<char> out) {
    return convertWhole<jisToSjisStep>(jis, out);
}
std::size_t eucToSjis(std::string_view euc, std::span<char> out) {
    return convertWhole<eucToSjisStep>(euc, out);
}

std::string convertText(const TextConversion& conversion, std::string_view input) {
    std::string text(conversion.bound(input.size()), '\0');
    text.resize(conversion.convert(input, text));
    return text;
}

std::string_view StreamConversion::convert(std::string_view piece) {
    // Room for the completed character's step and the rest's, each within its own bound.
    m_out.resize(m_conversion.bound(m_pending.size() + kLongestCharacter) +
                 m_conversion.bound(piece.size()));
    std::span<char> out(m_out);
    std::size_t written = 0;
    if (!m_pending.empty()) {
        // The character the last piece ended in, completed from the start of this one: no
        // character is longer than kLongestCharacter bytes.
        const std::size_t carried = m_pending.size();
        const std::size_t borrowed = std::min(piece.size(), kLongestCharacter);
        m_pending.append(piece.substr(0, borrowed));
        const ConversionStep joined = m_conversion.step(m_pending, out, m_state);
        written = joined.written;
        if (joined.consumed < carried) {
            // Still cut short: this piece was shorter than the character.
            m_pending.erase(0, joined.consumed);
            m_pending.append(piece.substr(borrowed));
            return {m_out.data(), written};
        }
        piece.remove_prefix(joined.consumed - carried);
        m_pending.clear();
    }
    const ConversionStep rest = m_conversion.step(piece, out.subspan(written), m_state);
    m_pending.assign(piece.substr(rest.consumed));
    return {m_out.data(), written + rest.written};
}

}  // namespace ovftp
