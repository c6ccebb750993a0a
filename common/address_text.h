#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rx5 {

// "%d.%d.%d.%d": an IPv4 address or subnet mask, first number first, no leading zeros.
std::string formatIpv4(std::span<const std::uint8_t, 4> bytes);

// "%02x-%02x-%02x-%02x-%02x-%02x": a MAC address in lower-case hexadecimal, first byte first.
std::string formatMac(std::span<const std::uint8_t, 6> bytes);

// Reads a dotted address "n.n.n.n" whose numbers are 0-255, as typed into an address field.
std::optional<std::array<std::uint8_t, 4>> parseIpv4(std::string_view text);

// Reads a MAC address of six two-digit hexadecimal bytes separated by '-' or ':', any case.
std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text);

}  // namespace rx5
