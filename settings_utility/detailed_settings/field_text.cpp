/*
 * Converts field texts between UTF-8 and CP932 and reads numbers out of them. The two directions
 * treat bad characters differently: text for the device is refused whole, while text for a widget
 * gets a replacement mark. One scanner serves both number readers: scanDecimal runs it once from
 * the start, and scanDottedNumbers passes it to readDottedNumbers together with the position it
 * advances.
 */
#include "settings_utility/detailed_settings/field_text.h"

#include <algorithm>

#include "common/address_text.h"
#include "common/cp932.h"
#include "common/message_template.h"
#include "settings_utility/detailed_settings/messages.h"

namespace rx5::detailed {
namespace {

// Holding the value here keeps the next step, value * 10 plus a digit, near 10^13, so no run of
// digits can overflow 64 bits.
constexpr std::int64_t kNumberCeiling = 1'000'000'000'000;

// Reads one "%d" number at `pos`, moving `pos` past it.
std::optional<std::int64_t> scanNumberAt(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' ||
                                 text[pos] == '\r' || text[pos] == '\v' || text[pos] == '\f')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t digitsStart = pos;
    std::int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = std::min(value * 10 + (text[pos] - '0'), kNumberCeiling);
        ++pos;
    }
    // "abc" or a lone "-" gives nothing, although `pos` has by then moved past the blanks and the
    // sign.
    if (pos == digitsStart) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<std::string> deviceText(std::string_view utf8) {
    return utf8ToCp932(utf8);
}

std::string displayText(std::string_view cp932) {
    if (auto utf8 = cp932ToUtf8(cp932)) {
        return *utf8;
    }
    std::string shown;
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        // Take the longest piece that converts (a byte pair or a single byte).
        const std::size_t width =
            isCp932LeadByte(static_cast<unsigned char>(cp932[pos])) && pos + 1 < cp932.size() ? 2
                                                                                              : 1;
        if (auto piece = cp932ToUtf8(cp932.substr(pos, width))) {
            shown += *piece;
        } else {
            // The three bytes are U+FFFD in UTF-8. One mark stands for the whole piece, so a byte
            // pair that fails shows once and both its bytes are skipped.
            shown += "\xEF\xBF\xBD";
        }
        pos += width;
    }
    return shown;
}

std::string notStorableMessage(std::string_view fieldName) {
    return fillTemplate(text::kNotStorablePattern, {fieldName});
}

std::optional<std::int64_t> scanDecimal(std::string_view text) {
    std::size_t pos = 0;
    return scanNumberAt(text, pos);
}

std::optional<std::array<std::int64_t, 4>> scanDottedNumbers(std::string_view text) {
    std::size_t pos = 0;
    return readDottedNumbers(text, pos, scanNumberAt);
}

}  // namespace rx5::detailed
