/*
 * Turns the numeric results of the HTTP and FTP libraries into texts for the user. Each library
 * has its own table, since the same number means different things: -2 is "Socket Error" for HTTP
 * but "Connection Error" for FTP. QT_TRANSLATE_NOOP only marks the texts for translation, so
 * callers get the English ones.
 */
#include "xml_updater/result_texts.h"

#include <array>

#include "common/result_text.h"
#include "common/translatable_text.h"

namespace rx5::xmlupdate {

namespace {

// The updater's tables, in their order.
constexpr std::array<HttpErrorText, 9> kHttpErrorTexts{{
    {-1, QT_TRANSLATE_NOOP("rx5", "Network Parameter Error")},
    {-2, QT_TRANSLATE_NOOP("rx5", "Socket Error")},
    {-3, QT_TRANSLATE_NOOP("rx5", "Connection Error")},
    {-4, QT_TRANSLATE_NOOP("rx5", "Sending Error")},
    {-5, QT_TRANSLATE_NOOP("rx5", "Communication Time-out")},
    {-6, QT_TRANSLATE_NOOP("rx5", "Reception Error")},
    {-7, QT_TRANSLATE_NOOP("rx5", "Response Error")},
    {-8, QT_TRANSLATE_NOOP("rx5", "Memory Reserve Error")},
    {-10, QT_TRANSLATE_NOOP("rx5", "Internal Processing Error")},
}};
// Checked while compiling: a table that does not satisfy fitsTextField stops the build.
static_assert(fitsTextField(kHttpErrorTexts));

constexpr std::array<FtpErrorText, 6> kFtpErrorTexts{{
    {-1, QT_TRANSLATE_NOOP("rx5", "Argument Error")},
    {-2, QT_TRANSLATE_NOOP("rx5", "Connection Error")},
    {-3, QT_TRANSLATE_NOOP("rx5", "Send File Error")},
    {-4, QT_TRANSLATE_NOOP("rx5", "Server side File Error")},
    {-5, QT_TRANSLATE_NOOP("rx5", "Character Convert Error")},
    {-6, QT_TRANSLATE_NOOP("rx5", "Memory Reserve Error")},
}};
static_assert(fitsTextField(kFtpErrorTexts));

}  // namespace

std::string_view httpResultText(int code) {
    // The table has no -9, so that code reads as kReturnValueUnknown, as 0 does.
    return findResultText(kHttpErrorTexts, code).value_or(kReturnValueUnknown);
}

std::string_view ftpResultText(int code) {
    return findResultText(kFtpErrorTexts, code).value_or(kReturnValueUnknown);
}

}  // namespace rx5::xmlupdate
