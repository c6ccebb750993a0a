// An apply vars file (CSV) as a spreadsheet or script writes it: every row taken from it has a
// cell for each column of the heading and a host of its own, which finds that row again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fleet/template_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = rx5::fleet::parseVars(text);
    const auto* vars = std::get_if<rx5::fleet::VarsTable>(&parsed);
    if (vars == nullptr) {
        if (std::get<rx5::fleet::FileProblem>(parsed).text.empty()) {
            std::abort();
        }
        return 0;
    }
    if (vars->hostColumn >= vars->columns.size() || vars->columns[vars->hostColumn] != "host") {
        std::abort();
    }
    for (const auto& row : vars->rows) {
        if (row.cells.size() != vars->columns.size() ||
            rx5::fleet::rowOfHost(*vars, row.cells[vars->hostColumn]) != &row) {
            std::abort();
        }
    }
    return 0;
}
