/*
 * Turns the text of a plan file or a host list into rows, one for each line that still says
 * something once its comment is cut. Both row parsers take their lines from contentLines and keep
 * a bad line as a row with its problem text instead of stopping, so one pass finds every bad line
 * and the caller decides about the good rows. A row that is good so far is then compared with the
 * good rows before it: the first of two duplicates stands and the later one becomes the bad row.
 * Reading a file is a step apart from parsing its text.
 */
#include "rx5ctl/batch_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "common/address_text.h"
#include "fleet/host_names.h"

namespace rx5::ctl {
namespace {

// The carriage return is among them because contentLines cuts at '\n' only: a line of a CRLF file
// still ends in '\r'.
constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The parts are views into `text` and must not outlive it. Empty parts are kept, so n commas give
// n + 1 parts: "a,,b" gives three, and a trailing comma adds an empty one.
std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', start)) {
        parts.push_back(trimmed(text.substr(start, comma - start)));
        start = comma + 1;
    }
    parts.push_back(trimmed(text.substr(start)));
    return parts;
}

// Letters, digits, hyphens, underscores and dots, as host names are written: nothing that could
// make the name a path (backups are files named after their host) or an option.
bool isHostName(std::string_view text) {
    return !text.starts_with('.') && !text.starts_with('-') &&
           std::all_of(text.begin(), text.end(), [](char c) {
               // A byte above 127 may be a negative char, which isalnum does not accept without
               // the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
                      c == '_';
           });
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts no character and sets the failbit of `text`, but str() still gives an
    // empty string, so an empty file is not taken for an unreadable one.
    text << file.rdbuf();
    return text.str();
}

std::vector<ContentLine> contentLines(std::string_view fileText) {
    std::vector<ContentLine> lines;
    int number = 0;
    while (!fileText.empty()) {
        // Counted before the line can be dropped, so the numbers are those an editor shows, blank
        // and comment lines included.
        ++number;
        const auto end = fileText.find('\n');
        std::string_view line = fileText.substr(0, end);
        fileText = end == std::string_view::npos ? std::string_view{} : fileText.substr(end + 1);
        // The comment is cut first, so the blanks before '#' are trimmed too. Without a '#', find
        // gives npos and substr takes the whole line.
        line = trimmed(line.substr(0, line.find('#')));
        if (!line.empty()) {
            lines.push_back({number, std::string(line)});
        }
    }
    return lines;
}

std::vector<PlanRow> parseSettingPlan(std::string_view fileText) {
    std::vector<PlanRow> rows;
    for (const ContentLine& line : contentLines(fileText)) {
        PlanRow row{line.number, {}, {}, {}, {}};
        const auto parts = fields(line.text);
        // Each of the three checks the count itself, so a short row never reads past its parts.
        const auto mac = parts.size() == 3 ? parseMac(parts[0]) : std::nullopt;
        const auto ip = parts.size() == 3 ? parseIpv4(parts[1]) : std::nullopt;
        const auto mask = parts.size() == 3 ? parseIpv4(parts[2]) : std::nullopt;
        if (parts.size() != 3) {
            row.problem = "a row is MAC,IP,MASK, not '" + line.text + "'";
        } else if (!mac) {
            row.problem = "not a MAC address: '" + std::string(parts[0]) + "'";
        } else if (!ip) {
            row.problem = "not an IP address: '" + std::string(parts[1]) + "'";
        } else if (!mask) {
            row.problem = "not a subnet mask: '" + std::string(parts[2]) + "'";
        } else {
            // The normalised form makes the comparison below independent of how each line writes
            // the address. It stays set in a duplicate row, so only an empty `problem` marks a
            // good row.
            row.mac = formatMac(*mac);
            row.ip = *ip;
            row.mask = *mask;
            // Two rows for one device would leave it with whichever came last.
            const auto earlier = std::find_if(rows.begin(), rows.end(), [&](const PlanRow& other) {
                return other.problem.empty() && other.mac == row.mac;
            });
            if (earlier != rows.end()) {
                row.problem =
                    "the device " + row.mac + " already has line " + std::to_string(earlier->line);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<HostRow> parseHostList(std::string_view fileText, bool domain) {
    std::vector<HostRow> rows;
    for (const ContentLine& line : contentLines(fileText)) {
        HostRow row{line.number, line.text, {}};
        if (line.text.find_first_of(" \t,") != std::string::npos) {
            row.problem = "one host a line";
        } else if (!domain && !parseIpv4(line.text)) {
            row.problem = "not an IPv4 address (use --domain for host names): '" + line.text + "'";
        } else if (domain && !isHostName(line.text)) {
            row.problem = "not a host name: '" + line.text + "'";
        } else {
            // A host listed twice would be sent to twice, and its results would name one host
            // twice.
            const auto earlier = std::find_if(rows.begin(), rows.end(), [&](const HostRow& other) {
                return other.problem.empty() && fleet::sameHost(other.host, line.text);
            });
            if (earlier != rows.end()) {
                row.problem =
                    "the host " + line.text + " already has line " + std::to_string(earlier->line);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace rx5::ctl
