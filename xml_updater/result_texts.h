#pragma once

#include <string_view>

#include "common/translatable_text.h"

namespace rx5::xmlupdate {

// What a code missing from a table reads as.
inline constexpr std::string_view kReturnValueUnknown =
    QT_TRANSLATE_NOOP("rx5", "Return Value Unknown");

// The text of a VyxHttpClient_Com result, or kReturnValueUnknown.
std::string_view httpResultText(int code);

// The text of an OvFtpClient_SendD result, or kReturnValueUnknown.
std::string_view ftpResultText(int code);

}  // namespace rx5::xmlupdate
