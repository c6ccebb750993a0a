/*
 * Turns the text of a send file back into values as a user types them. typedSettingsText goes
 * through the lines, looks up the parameter of each and hands what follows the key to typedValue,
 * which chooses between the time difference form and the general decoding. Both conversions keep
 * text they do not recognise, so nothing is refused or reported. The functions share no state.
 */
#include "settings_utility/detailed_settings/typed_values.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/cp932.h"
#include "settings_utility/detailed_settings/parameter_set.h"

namespace rx5::detailed {
namespace {

constexpr std::string_view kEncodedSpace = "%26nbsp";
// The bytes the encoding writes as "%xx" on their own (a space has its own code).
constexpr std::string_view kCodedBytes = "={}\\%&+";
constexpr std::size_t kCodeLength = 3;
constexpr std::string_view kPlusCode = "%2b";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The byte of a "%xx" at `pos`, or nothing when no such code starts there.
std::optional<unsigned char> codedByteAt(std::string_view text, std::size_t pos) {
    // The length is tested first, so the reads at pos + 1 and pos + 2 stay inside the text; a
    // cut-off "%4" at the end gives nothing.
    if (pos + kCodeLength > text.size() || text[pos] != '%') {
        return std::nullopt;
    }
    const int high = hexDigit(text[pos + 1]);
    const int low = hexDigit(text[pos + 2]);
    if (high < 0 || low < 0) {
        return std::nullopt;
    }
    // For "%2b" this is 2 * 16 + 11 = 43, the code of "+".
    return static_cast<unsigned char>(high * 16 + low);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts matter for double-byte text: tolower is undefined for a negative char
               // other than EOF.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string decodeValue(std::string_view encoded) {
    std::string typed;
    // Each code shrinks to fewer bytes and other bytes are copied one for one, so the result never
    // outgrows this.
    typed.reserve(encoded.size());
    std::size_t pos = 0;
    while (pos < encoded.size()) {
        // Tested before the "%xx" codes, because "%26" alone would decode to "&" and leave "nbsp"
        // in the value.
        if (startsWithNoCase(encoded.substr(pos), kEncodedSpace)) {
            typed += ' ';
            pos += kEncodedSpace.size();
            continue;
        }
        const auto byte = codedByteAt(encoded, pos);
        if (byte && isCp932LeadByte(*byte)) {
            // A double-byte character: its second byte follows as a code of its own.
            typed += static_cast<char>(*byte);
            pos += kCodeLength;
            // The second byte is taken whatever its value, so "%83%5c" becomes the two bytes 83 5C
            // of one character. Without a code here the lead byte stands alone.
            if (const auto trail = codedByteAt(encoded, pos)) {
                typed += static_cast<char>(*trail);
                pos += kCodeLength;
            }
            continue;
        }
        // A code outside the set is not decoded: for "%41" the "%" is copied below and the next
        // passes copy "4" and "1".
        if (byte && kCodedBytes.find(static_cast<char>(*byte)) != std::string_view::npos) {
            typed += static_cast<char>(*byte);
            pos += kCodeLength;
            continue;
        }
        typed += encoded[pos++];
    }
    return typed;
}

std::string timeDiffAsTyped(std::string_view written) {
    std::string sign;
    std::string_view digits = written;
    if (startsWithNoCase(written, kPlusCode)) {
        sign = "+";
        digits.remove_prefix(kPlusCode.size());
    } else if (written.starts_with('-')) {
        sign = "-";
        digits.remove_prefix(1);
    }
    // Returns the whole input, sign included, not the shortened digits. "-05:00" leaves five
    // characters after its sign and so comes back unchanged.
    if (digits.size() != 4 || !allDigits(digits)) {
        return std::string(written);
    }
    return sign + std::string(digits.substr(0, 2)) + ":" + std::string(digits.substr(2));
}

std::string typedValue(std::size_t index, std::string_view sent) {
    // The editor encodes every text it writes; the other values hold no "%".
    return index == kTimeDiff ? timeDiffAsTyped(sent) : decodeValue(sent);
}

std::string typedSettingsText(std::string_view sendText) {
    std::string text;
    text.reserve(sendText.size());
    for (const TextLine& line : splitLines(sendText)) {
        const auto index = findParamIndex(line.text);
        // The value starts one character after the key, past the separator. A line that ends there
        // has an empty value and is copied as it is.
        const std::size_t valueStart = index ? kParamItems[*index].key.size() + 1 : 0;
        if (index && line.text.size() > valueStart) {
            text += line.text.substr(0, valueStart);
            text += typedValue(*index, line.text.substr(valueStart));
        } else {
            text += line.text;
        }
        if (line.ended) {
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace rx5::detailed
