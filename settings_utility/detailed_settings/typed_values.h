#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A send file, and so a settings history file, holds each value as the device was sent it:
// texts encoded for the settings body and the time difference without its colon. These give
// the values back as they were typed, in the form of the device's own parameter text, so that
// a set sent again goes out exactly as it did the first time.
namespace rx5::detailed {

// The inverse of EncodeValue: "%26nbsp" is a space, "%3d" "%7b" "%7d" "%5c" "%25" "%26" "%2b"
// are their byte, and "%xx%yy" of a double-byte character is its two bytes (hex digits in
// either case). Anything else stays as it stands, so a value that holds no such code (an
// address, a port, "on") comes back unchanged.
std::string decodeValue(std::string_view encoded);

// A time difference as the device writes it: "%2b0900" -> "+09:00", "-0500" -> "-05:00",
// "0000" -> "00:00". A value in any other form is kept.
std::string timeDiffAsTyped(std::string_view written);

// The value as typed of parameter `index` (ParamIndex) from its sent form.
std::string typedValue(std::size_t index, std::string_view sent);

// A send file's text with the value of each parameter line as typed; every other line stays
// as it is. Lines end in CR LF, as in the send file.
std::string typedSettingsText(std::string_view sendText);

}  // namespace rx5::detailed
