#include "xml_updater/result_texts.h"

#include <array>
#include <span>

namespace rx5::xmlupdate {

namespace {

// Each text fits the 32-byte field (with its terminating zero) that the tables were made with.
template <typename Entry, std::size_t N>
constexpr bool fitsTextField(const std::array<Entry, N>& table) {
    for (const auto& entry : table) {
        if (entry.text.size() > 31) {
            return false;
        }
    }
    return true;
}

constexpr std::array<HttpErrorText, 9> kHttpErrorTexts{{
    {-1, "Network Parameter Error"},
    {-2, "Socket Error"},
    {-3, "Connection Error"},
    {-4, "Sending Error"},
    {-5, "Communication Time-out"},
    {-6, "Reception Error"},
    {-7, "Response Error"},
    {-8, "Memory Reserve Error"},
    {-10, "Internal Processing Error"},
}};
static_assert(fitsTextField(kHttpErrorTexts));

constexpr std::array<FtpErrorText, 6> kFtpErrorTexts{{
    {-1, "Argument Error"},
    {-2, "Connection Error"},
    {-3, "Send File Error"},
    {-4, "Server side File Error"},
    {-5, "Character Convert Error"},
    {-6, "Memory Reserve Error"},
}};
static_assert(fitsTextField(kFtpErrorTexts));

template <typename Entry>
std::string_view lookUp(std::span<const Entry> table, int code) {
    for (const auto& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return kReturnValueUnknown;
}

}  // namespace

std::string_view httpResultText(int code) {
    return lookUp<HttpErrorText>(kHttpErrorTexts, code);
}

std::string_view ftpResultText(int code) {
    return lookUp<FtpErrorText>(kFtpErrorTexts, code);
}

}  // namespace rx5::xmlupdate
