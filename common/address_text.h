#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace rx5 {

// "%d.%d.%d.%d": an IPv4 address or subnet mask, first number first, no leading zeros.
std::string formatIpv4(std::span<const std::uint8_t, 4> bytes);

// "%02x-%02x-%02x-%02x-%02x-%02x": a MAC address in lower-case hexadecimal, first byte first.
std::string formatMac(std::span<const std::uint8_t, 6> bytes);

// Reads four numbers joined by single dots, starting at `pos` and leaving `pos` after the last.
// Each number is read by `readNumber(text, pos)`, which gives an optional number and moves `pos`
// past what it read; the callers differ in what a number may look like.
template <typename ReadNumber>
auto readDottedNumbers(std::string_view text, std::size_t& pos, ReadNumber readNumber)
    -> std::optional<std::array<
        typename std::invoke_result_t<ReadNumber, std::string_view, std::size_t&>::value_type, 4>> {
    std::array<
        typename std::invoke_result_t<ReadNumber, std::string_view, std::size_t&>::value_type, 4>
        numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '.') {
                return std::nullopt;
            }
            ++pos;
        }
        const auto number = readNumber(text, pos);
        if (!number) {
            return std::nullopt;
        }
        numbers[i] = *number;
    }
    return numbers;
}

// Reads a dotted address "n.n.n.n" whose numbers are 0-255, as typed into an address field.
std::optional<std::array<std::uint8_t, 4>> parseIpv4(std::string_view text);

// Reads a MAC address of six two-digit hexadecimal bytes separated by '-' or ':', any case.
std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text);

// True when the dotted address and mask give a usable host address: every number at most 255,
// neither text all zeros, and the host part neither all ones nor all zeros. The mask is not
// required to be contiguous, and a first number 0 is allowed. The "Network Settings" dialog
// and the detailed settings editor both check with it.
bool CheckIpAndMask(std::string_view ipText, std::string_view maskText);

}  // namespace rx5
