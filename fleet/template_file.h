#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The files of `rx5ctl apply`: a template of the values every device must have, and a vars
// file (CSV) with a row per host whose cells fill the template's {column} placeholders. Both
// come from users and scripts; every problem is named with its line.
namespace rx5::fleet {

// What is wrong with a file, on which line (from 1).
struct FileProblem {
    int line = 0;
    std::string text;
};

// One piece of a template value: text as it stands, or the name of a column to fill in.
struct ValuePiece {
    bool column = false;
    std::string text;
};

struct TemplateLine {
    int line = 0;
    std::string key;  // one of the 26 parameter keys
    std::vector<ValuePiece> pieces;
};

// The keys a template may name: the device's parameter keys, for apply.
using TemplateKeys = std::span<const std::string_view>;

// KEY=VALUE lines for keys of `keys`, one line each at most; a line whose first character that is
// not blank is
// '#' is a comment, a blank line is left out. The value is everything after the first '='
// (without the line end). In a value "{column}" is a placeholder and "{{" and "}}" stand for
// the braces themselves.
std::variant<std::vector<TemplateLine>, FileProblem> parseTemplate(std::string_view text,
                                                                   TemplateKeys keys);

// A CSV file: a heading line naming the columns, one of them "host", then a row per host.
// Cells are separated by commas, blanks around an unquoted cell are left out, a cell in double
// quotes holds anything but a line end ("" is a quote). Blank lines and lines beginning with
// '#' are left out.
struct VarsRow {
    int line = 0;
    std::vector<std::string> cells;  // as many as the heading has columns
};
struct VarsTable {
    std::vector<std::string> columns;
    std::size_t hostColumn = 0;
    std::vector<VarsRow> rows;
};
std::variant<VarsTable, FileProblem> parseVars(std::string_view text);

// The row whose host cell names `host` (host names compared without regard to case), or none.
const VarsRow* rowOfHost(const VarsTable& vars, std::string_view host);

// The template's values for one host (key, value as typed), its placeholders filled from the
// host's row; or the template line that names a column the vars file lacks (or any column
// without a vars file).
using TemplateValues = std::vector<std::pair<std::string, std::string>>;
std::variant<TemplateValues, FileProblem> fillTemplate(const std::vector<TemplateLine>& lines,
                                                       const VarsTable* vars, const VarsRow* row);

}  // namespace rx5::fleet
