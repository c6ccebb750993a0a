/*
 * Turns the text of a directory listing into names and sizes. parseListing cuts it into lines, and
 * parseListLine tries the Unix form on each, then the DOS form. Both split off only the leading
 * columns and take the name from the line itself by offset, so blanks inside a name survive. A
 * line that fits neither form is dropped without an error.
 */
#include "ftp_listing.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ovftp {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Token {
    std::string_view text;
    std::size_t end;  // offset just past the token in the line
};

// The first `count` blank-separated tokens of the line (fewer when the line is shorter).
std::vector<Token> tokens(std::string_view line, std::size_t count) {
    std::vector<Token> found;
    std::size_t at = 0;
    while (found.size() < count) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) {
            ++at;
        }
        // The end offset lets a caller return to the untouched line for the name, which may hold
        // several tokens.
        found.push_back({line.substr(start, at - start), at});
    }
    return found;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "1024" passes, while "1,024", an empty text or a value beyond
    // 64 bits gives no number.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool isMonth(std::string_view text) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::find(kMonths.begin(), kMonths.end(), text) != kMonths.end();
}

// "05:10" or a year such as "2023".
bool isTimeOrYear(std::string_view text) {
    if (text.size() == 5 && text[2] == ':') {
        return isDigit(text[0]) && isDigit(text[1]) && isDigit(text[3]) && isDigit(text[4]);
    }
    return text.size() == 4 && std::all_of(text.begin(), text.end(), isDigit);
}

// "12-16-24" or "12-16-2024".
bool isDosDate(std::string_view text) {
    // The length is tested first, which keeps the fixed positions 2 and 5 in range.
    return (text.size() == 8 || text.size() == 10) && text[2] == '-' && text[5] == '-' &&
           std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '-'; });
}

// Unix: type and permissions, links, owner, (group,) size, month, day, time or year, name. The
// group column is missing on some servers, so the month anchors the columns.
std::optional<ListEntry> parseUnix(std::string_view line) {
    constexpr std::string_view kTypes = "-dlcbps";
    if (line.size() < 10 || kTypes.find(line[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<Token> columns = tokens(line, 9);
    // With a group the month is column 5, without one column 4. A group called "Jan" is not
    // mistaken for the month, because the column two further on is then "Dec" or the like and not
    // a time or year.
    for (std::size_t month = 3; month + 2 < columns.size(); ++month) {
        if (!isMonth(columns[month].text) || !isTimeOrYear(columns[month + 2].text)) {
            continue;
        }
        const auto size = number(columns[month - 1].text);
        // Exactly one separator is skipped, so further blanks count as the start of the name.
        const std::size_t nameStart = columns[month + 2].end + 1;
        if (!size || nameStart >= line.size()) {
            return std::nullopt;
        }
        std::string_view name = line.substr(nameStart);
        if (line[0] == 'l') {
            // A link is listed as "name -> target" and only the name is kept; without an arrow
            // find gives npos and the name stays whole.
            name = name.substr(0, name.find(" -> "));
        }
        // An entry without a name would match the folder itself in a lookup.
        if (name.empty()) {
            return std::nullopt;
        }
        return ListEntry{std::string(name), *size};
    }
    return std::nullopt;
}

// DOS: date, time, "<DIR>" or size, name.
std::optional<ListEntry> parseDos(std::string_view line) {
    const std::vector<Token> columns = tokens(line, 3);
    if (columns.size() < 3 || !isDosDate(columns[0].text)) {
        return std::nullopt;
    }
    // The DOS form pads its columns, so here all blanks before the name are skipped: "12-16-24
    // 05:10AM  <DIR>  my files" gives "my files" with size 0.
    std::size_t nameStart = columns[2].end;
    while (nameStart < line.size() && isBlank(line[nameStart])) {
        ++nameStart;
    }
    if (nameStart == line.size()) {
        return std::nullopt;
    }
    std::uint64_t size = 0;
    if (columns[2].text != "<DIR>") {
        const auto parsed = number(columns[2].text);
        if (!parsed) {
            return std::nullopt;
        }
        size = *parsed;
    }
    return ListEntry{std::string(line.substr(nameStart)), size};
}

}  // namespace

std::optional<ListEntry> parseListLine(std::string_view line) {
    // A DOS line starts with a digit, which is no Unix type letter, so it falls through to the
    // second form.
    if (auto entry = parseUnix(line)) {
        return entry;
    }
    return parseDos(line);
}

std::vector<ListEntry> parseListing(std::string_view listing) {
    std::vector<ListEntry> entries;
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        // A CR left in place would become the last character of the name.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (auto entry = parseListLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

}  // namespace ovftp
