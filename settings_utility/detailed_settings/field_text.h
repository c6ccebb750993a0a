#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Field texts between the widgets (UTF-8) and the device (CP932 bytes), and the number reading
// the fields' rules use.
namespace rx5::detailed {

// CP932 bytes of a typed text; empty when a character has no CP932 form. Such a text is
// refused, never sent with a substitute.
std::optional<std::string> deviceText(std::string_view utf8);

// UTF-8 for a widget. Bytes that are no CP932 text show as U+FFFD, so a value the device sent
// is always shown, even if it cannot be sent back unchanged.
std::string displayText(std::string_view cp932);

// "The <field> contains a character that the device cannot store."
std::string notStorableMessage(std::string_view fieldName);

// A decimal number as "%d" reads it: leading blanks, an optional sign, then digits up to the
// first other byte. Empty when there is no digit. Magnitudes beyond 10^12 are held at 10^12,
// which is out of every range the rules test.
std::optional<std::int64_t> scanDecimal(std::string_view text);

// "%d.%d.%d.%d": four decimal numbers (each as scanDecimal reads it) separated by dots; what
// follows the fourth number is not looked at. Empty unless all four are there.
std::optional<std::array<std::int64_t, 4>> scanDottedNumbers(std::string_view text);

}  // namespace rx5::detailed
