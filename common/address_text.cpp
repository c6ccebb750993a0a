/*
 * Converts IPv4 and MAC addresses between bytes and text, and checks an address against its mask.
 * Two IPv4 readers share readDottedNumbers and differ in the number reader they hand it: parseIpv4
 * takes at most three digits a number, while CheckIpAndMask goes through readAddressValue, which
 * takes any count of digits. Both refuse text left over after the fourth number.
 */
#include "common/address_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace rx5 {
namespace {

// The four decimal numbers of a dotted text. A number too long to matter is held as 256 so that
// it fails the range test like any other number above 255.
std::optional<std::array<std::uint32_t, 4>> readAddressNumbers(std::string_view text) {
    const auto readNumber = [](std::string_view digits, std::size_t& pos) {
        const std::size_t start = pos;
        std::uint32_t value = 0;
        while (pos < digits.size() && digits[pos] >= '0' && digits[pos] <= '9') {
            // Capping at every digit keeps the value from overflowing however long the run is:
            // 9999 goes 9, 99, 256, 256. Leading zeros do no harm, so 0001 is 1.
            value = std::min<std::uint32_t>(
                value * 10 + static_cast<std::uint32_t>(digits[pos] - '0'), 256);
            ++pos;
        }
        // No digits means no number, which refuses "1..2.3".
        return pos == start ? std::nullopt : std::optional<std::uint32_t>(value);
    };
    std::size_t pos = 0;
    const auto numbers = readDottedNumbers(text, pos, readNumber);
    if (!numbers || pos != text.size()) {
        return std::nullopt;
    }
    return numbers;
}

std::optional<std::uint32_t> readAddressValue(std::string_view text) {
    const auto numbers = readAddressNumbers(text);
    if (!numbers) {
        return std::nullopt;
    }
    const bool outOfRange =
        std::any_of(numbers->begin(), numbers->end(), [](std::uint32_t n) { return n > 255; });
    const bool allZero =
        std::all_of(numbers->begin(), numbers->end(), [](std::uint32_t n) { return n == 0; });
    if (outOfRange || allZero) {
        return std::nullopt;
    }
    return ((*numbers)[0] << 24) | ((*numbers)[1] << 16) | ((*numbers)[2] << 8) | (*numbers)[3];
}

}  // namespace

std::string formatIpv4(std::span<const std::uint8_t, 4> bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::string formatMac(std::span<const std::uint8_t, 6> bytes) {
    char text[18];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5]);
    return text;
}

std::optional<std::array<std::uint8_t, 4>> parseIpv4(std::string_view text) {
    // At most three digits a number, 0-255.
    const auto readByte = [](std::string_view digits, std::size_t& pos) {
        std::size_t digitsEnd = pos;
        // A fourth digit is left unread, and readDottedNumbers then fails on it because it expects
        // a dot or the end.
        while (digitsEnd < digits.size() && digitsEnd - pos < 3 && digits[digitsEnd] >= '0' &&
               digits[digitsEnd] <= '9') {
            ++digitsEnd;
        }
        unsigned value = 0;
        const auto [next, error] =
            std::from_chars(digits.data() + pos, digits.data() + digitsEnd, value);
        // With no digits the range is empty and from_chars reports an error, so an empty number
        // fails here too.
        if (error != std::errc{} || next != digits.data() + digitsEnd || value > 255) {
            return std::optional<std::uint8_t>();
        }
        pos = digitsEnd;
        return std::optional<std::uint8_t>(static_cast<std::uint8_t>(value));
    };
    std::size_t pos = 0;
    const auto bytes = readDottedNumbers(text, pos, readByte);
    if (!bytes || pos != text.size()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text) {
    std::array<std::uint8_t, 6> bytes{};
    if (text.size() != 17) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte takes three places, two digits and a separator, so the separators sit at 2, 5,
        // 8, 11 and 14. Each is checked by itself, so '-' and ':' may be mixed.
        const std::size_t at = i * 3;
        if (i > 0 && text[at - 1] != '-' && text[at - 1] != ':') {
            return std::nullopt;
        }
        unsigned value = 0;
        auto [next, error] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
        // from_chars stops without an error after one good digit, as in "1g"; only the end
        // position shows it.
        if (error != std::errc{} || next != text.data() + at + 2) {
            return std::nullopt;
        }
        bytes[i] = static_cast<std::uint8_t>(value);
    }
    return bytes;
}

bool CheckIpAndMask(std::string_view ipText, std::string_view maskText) {
    const auto ip = readAddressValue(ipText);
    const auto mask = readAddressValue(maskText);
    if (!ip || !mask) {
        return false;
    }
    const std::uint32_t combined = *ip | *mask;
    return combined != 0xFFFFFFFFu && combined != *mask;
}

}  // namespace rx5
