/*
 * Lays out rows of text as aligned columns in two passes, since no line can be padded before every
 * row has been measured.
 */
#include "rx5ctl/text_table.h"

#include <algorithm>

namespace rx5::ctl {

void printColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; columns added here start at width 0.
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) {
                line += std::string(widths[column] + 2 - row[column].size(), ' ');
            }
        }
        // Empty last cells leave no blanks at the end of the line.
        line.erase(line.find_last_not_of(' ') + 1);
        // For a row of blanks only, npos + 1 wrapped to 0 above, so just the newline is left.
        out << line << '\n';
    }
}

std::string shownValue(const std::string& value) {
    return value.empty() ? "(empty)" : value;
}

}  // namespace rx5::ctl
