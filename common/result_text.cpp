/*
 * Scans a result table from the front; with duplicate codes the first entry wins.
 */
#include "common/result_text.h"

namespace rx5 {

std::optional<std::string_view> findResultText(std::span<const ResultText> table, int code) {
    for (const auto& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return std::nullopt;
}

}  // namespace rx5
