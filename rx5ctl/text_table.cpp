#include "rx5ctl/text_table.h"

#include <algorithm>

namespace rx5::ctl {

void printColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            out << row[column];
            if (column + 1 < row.size()) {
                out << std::string(widths[column] + 2 - row[column].size(), ' ');
            }
        }
        out << '\n';
    }
}

}  // namespace rx5::ctl
