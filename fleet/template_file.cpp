/*
 * Reads the two user-written inputs of an apply run and joins them into the values for one host.
 * parseTemplate cuts each value into pieces of text and column names, parseVars checks a CSV table
 * row by row, and fillTemplate strings the pieces together, taking the cells from the row that
 * rowOfHost found. Both parsers stop at the first problem and return it with its line number
 * instead of a partial result. Whether a placeholder's column exists is checked only in
 * fillTemplate, because the template is parsed without the table.
 */
#include "fleet/template_file.h"

#include <algorithm>
#include <cctype>

#include "fleet/host_names.h"

namespace rx5::fleet {
namespace {

constexpr std::string_view kBlanks = " \t";

// The file's lines, each with its number and without its line end.
std::vector<std::pair<int, std::string_view>> numberedLines(std::string_view text) {
    // The lines are views into `text`, which must outlive them. Blank lines are counted too, so
    // numbers match an editor's: "a\r\n\nb" gives (1, "a"), (2, "") and (3, "b"). A line end at
    // the very end of the text adds no further line.
    std::vector<std::pair<int, std::string_view>> lines;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(++number, line);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // The search from the back cannot fail here, since `first` has already found a character that
    // is not blank.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool saysNothing(std::string_view line) {
    const auto text = trimmed(line);
    return text.empty() || text.starts_with('#');
}

bool isColumnName(std::string_view name) {
    // isalnum is undefined for negative values other than EOF, and a char above 0x7F may be
    // negative, hence the cast.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// The pieces of a template value, or what is wrong with its braces.
std::variant<std::vector<ValuePiece>, std::string> valuePieces(std::string_view value) {
    std::vector<ValuePiece> pieces;
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Doubled braces are tested before single ones, so "{{{a}}}" reads as the text "{", the
        // column a and the text "}". The first pair becomes one brace, the third '{' opens the
        // placeholder, and its '}' is used up before the last pair is looked at.
        if ((c == '{' || c == '}') && i + 1 < value.size() && value[i + 1] == c) {
            text += c;
            ++i;
            continue;
        }
        if (c == '}') {
            return std::string("a '}' without its '{' (write }} for the brace itself)");
        }
        if (c != '{') {
            text += c;
            continue;
        }
        const auto close = value.find('}', i + 1);
        if (close == std::string_view::npos) {
            return std::string("a '{' without its '}' (write {{ for the brace itself)");
        }
        const std::string_view name = value.substr(i + 1, close - i - 1);
        if (!isColumnName(name)) {
            return "'{" + std::string(name) +
                   "}' names no column (letters, digits, '_', '-' and '.')";
        }
        // Text gathered so far has to go in before the column to keep the order of the value. The
        // clear() gives the moved-from string a known state for the text that follows.
        if (!text.empty()) {
            pieces.push_back({false, std::move(text)});
            text.clear();
        }
        pieces.push_back({true, std::string(name)});
        // The loop's ++i then steps past the closing brace.
        i = close;
    }
    // An empty value still yields one empty text piece, so a parsed template line has at least one
    // piece.
    if (!text.empty() || pieces.empty()) {
        pieces.push_back({false, std::move(text)});
    }
    return pieces;
}

// The cells of one CSV line, or what is wrong with it.
std::variant<std::vector<std::string>, std::string> csvCells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (true) {
        // Blanks go first so that a quote after them still opens a quoted cell: in `a, "b"` the
        // second cell is b, not an unquoted cell with a quote in it.
        while (at < line.size() && kBlanks.find(line[at]) != std::string_view::npos) {
            ++at;
        }
        std::string cell;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                if (at >= line.size()) {
                    return std::string("a quoted cell does not end on its line");
                }
                // The doubled quote must be tested before the single one, or `"a""b"` would end
                // after a instead of giving a"b.
                if (line[at] == '"' && at + 1 < line.size() && line[at + 1] == '"') {
                    cell += '"';
                    at += 2;
                } else if (line[at] == '"') {
                    ++at;
                    break;
                } else {
                    cell += line[at++];
                }
            }
            while (at < line.size() && kBlanks.find(line[at]) != std::string_view::npos) {
                ++at;
            }
            if (at < line.size() && line[at] != ',') {
                return std::string("text after a quoted cell");
            }
        } else {
            const auto comma = line.find(',', at);
            // For the last cell there is no comma, and npos as the length takes the rest of the
            // line.
            cell = trimmed(line.substr(at, comma == std::string_view::npos ? comma : comma - at));
            if (cell.find('"') != std::string::npos) {
                return std::string("a quote inside an unquoted cell");
            }
            at = comma == std::string_view::npos ? line.size() : comma;
        }
        cells.push_back(std::move(cell));
        // A cell that ends at a comma goes round again even when nothing follows it, so "a," gives
        // two cells, the second one empty, and the count matches a heading of two columns.
        if (at >= line.size()) {
            return cells;
        }
        ++at;  // the comma
    }
}

}  // namespace

std::variant<std::vector<TemplateLine>, FileProblem> parseTemplate(std::string_view text,
                                                                   TemplateKeys keys) {
    std::vector<TemplateLine> lines;
    for (const auto& [number, line] : numberedLines(text)) {
        if (saysNothing(line)) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return FileProblem{number, "a line is KEY=VALUE"};
        }
        // Only the key loses its blanks; the value keeps its own, since blanks may belong to it.
        // With "KEY = a=b" the key is "KEY" and the value " a=b".
        const std::string key(trimmed(line.substr(0, equals)));
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            return FileProblem{number, "unknown key '" + key + "'"};
        }
        // A second line for the same key is refused rather than letting one silently win.
        const auto earlier =
            std::find_if(lines.begin(), lines.end(),
                         [&](const TemplateLine& other) { return other.key == key; });
        if (earlier != lines.end()) {
            return FileProblem{number, key + " already has line " + std::to_string(earlier->line)};
        }
        auto pieces = valuePieces(line.substr(equals + 1));
        if (const auto* problem = std::get_if<std::string>(&pieces)) {
            return FileProblem{number, *problem};
        }
        lines.push_back({number, key, std::get<std::vector<ValuePiece>>(std::move(pieces))});
    }
    return lines;
}

std::variant<VarsTable, FileProblem> parseVars(std::string_view text) {
    VarsTable vars;
    bool heading = true;
    for (const auto& [number, line] : numberedLines(text)) {
        if (saysNothing(line)) {
            continue;
        }
        auto parsed = csvCells(line);
        if (const auto* problem = std::get_if<std::string>(&parsed)) {
            return FileProblem{number, *problem};
        }
        auto cells = std::get<std::vector<std::string>>(std::move(parsed));
        // The first line that is neither blank nor a comment is the heading; the rows after it are
        // checked against its columns.
        if (heading) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (!isColumnName(cells[i])) {
                    return FileProblem{number, "'" + cells[i] +
                                                   "' is no column name (letters, digits, '_', "
                                                   "'-' and '.')"};
                }
                // Only the columns before i are searched, so a column is not taken for its own
                // double. Two columns of one name would leave a placeholder ambiguous.
                if (std::find(cells.begin(), cells.begin() + static_cast<long>(i), cells[i]) !=
                    cells.begin() + static_cast<long>(i)) {
                    return FileProblem{number, "the column " + cells[i] + " is named twice"};
                }
            }
            const auto host = std::find(cells.begin(), cells.end(), "host");
            if (host == cells.end()) {
                return FileProblem{number, "the heading names no column host"};
            }
            // The index is taken before the cells are moved away, while `host` and cells.begin()
            // still belong to the same vector.
            vars.hostColumn = static_cast<std::size_t>(host - cells.begin());
            vars.columns = std::move(cells);
            heading = false;
            continue;
        }
        // This check comes before any cell is picked by column index; it is what lets the host
        // lookup here and fillTemplate index a row without a range check.
        if (cells.size() != vars.columns.size()) {
            return FileProblem{number, std::to_string(cells.size()) +
                                           " cells, but the heading has " +
                                           std::to_string(vars.columns.size()) + " columns"};
        }
        const std::string& host = cells[vars.hostColumn];
        if (host.empty()) {
            return FileProblem{number, "the host cell is empty"};
        }
        // The row is not in the table yet, so a match is an earlier one. Names differing only in
        // case count as the same host here, as they do in the later lookup.
        if (const VarsRow* earlier = rowOfHost(vars, host)) {
            return FileProblem{
                number, "the host " + host + " already has line " + std::to_string(earlier->line)};
        }
        vars.rows.push_back({number, std::move(cells)});
    }
    if (heading) {
        return FileProblem{0, "no heading line"};
    }
    return vars;
}

const VarsRow* rowOfHost(const VarsTable& vars, std::string_view host) {
    const auto row = std::find_if(
        vars.rows.begin(), vars.rows.end(),
        [&](const VarsRow& candidate) { return sameHost(candidate.cells[vars.hostColumn], host); });
    // The pointer leads into vars.rows and holds only until that vector changes or goes away.
    return row == vars.rows.end() ? nullptr : &*row;
}

std::variant<TemplateValues, FileProblem> fillTemplate(const std::vector<TemplateLine>& lines,
                                                       const VarsTable* vars, const VarsRow* row) {
    TemplateValues values;
    for (const TemplateLine& line : lines) {
        std::string value;
        for (const ValuePiece& piece : line.pieces) {
            if (!piece.column) {
                value += piece.text;
                continue;
            }
            // A template without placeholders never gets here, so it can be filled with both
            // pointers null.
            if (vars == nullptr || row == nullptr) {
                return FileProblem{line.line, "{" + piece.text + "} needs a row of --vars FILE"};
            }
            const auto column = std::find(vars->columns.begin(), vars->columns.end(), piece.text);
            if (column == vars->columns.end()) {
                return FileProblem{line.line, "the vars file has no column " + piece.text};
            }
            // `row` must come from `vars`: the column's index in the heading is used directly as
            // the cell's index.
            value += row->cells[static_cast<std::size_t>(column - vars->columns.begin())];
        }
        values.emplace_back(line.key, std::move(value));
    }
    return values;
}

}  // namespace rx5::fleet
