#pragma once

#include <cstdint>
#include <string_view>

namespace rx5::xmlupdate {

// A library result code and the text the updater shows for it.
struct HttpErrorText {
    std::int32_t code;
    std::string_view text;
};

struct FtpErrorText {
    std::int32_t code;
    std::string_view text;
};

// What a code missing from a table reads as.
inline constexpr std::string_view kReturnValueUnknown = "Return Value Unknown";

// The text of a VyxHttpClient_Com result, or kReturnValueUnknown.
std::string_view httpResultText(int code);

// The text of an OvFtpClient_SendD result, or kReturnValueUnknown.
std::string_view ftpResultText(int code);

}  // namespace rx5::xmlupdate
