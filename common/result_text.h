#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rx5 {

// A library result code and the text a program shows for it. Each program holds its own tables
// (`HttpErrorText`, `FtpErrorText`); a text fits the 32-byte field the tables were made with.
struct ResultText {
    std::int32_t code;
    std::string_view text;
};
using HttpErrorText = ResultText;  // the texts of VyxHttpClient_Com's results
using FtpErrorText = ResultText;   // the texts of OvFtpClient_SendD's results

// The text of `code` in `table`, found by a linear search; empty when the table lacks the code.
std::optional<std::string_view> findResultText(std::span<const ResultText> table, int code);

// True when every text of `table` fits a 32-byte field with its terminating zero.
constexpr bool fitsTextField(std::span<const ResultText> table) {
    for (const auto& entry : table) {
        if (entry.text.size() > 31) {
            return false;
        }
    }
    return true;
}

}  // namespace rx5
