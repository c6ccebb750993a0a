#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rx5 {

// True for the first byte of a two-byte character of code page 932 (Shift_JIS with the
// Microsoft extensions): 0x81-0x9F and 0xE0-0xFC.
constexpr bool isCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Converts UI text (UTF-8) into the device's CP932 bytes. Empty when a character has no CP932
// form or the input is not valid UTF-8: the caller must refuse the text, never send a substitute.
std::optional<std::string> utf8ToCp932(std::string_view utf8);

// Converts device bytes (CP932) into UTF-8 for display. Empty when the bytes are not valid CP932.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

}  // namespace rx5
