#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files that name many devices for one command: a plan of basic settings (set-ip --plan)
// and a list of hosts (put --hosts).
namespace rx5::ctl {

// The whole of a file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// A line that says something: its number (from 1) and its text without comment ('#' to the
// end of the line), line end and surrounding blanks. Empty lines are left out.
struct ContentLine {
    int number = 0;
    std::string text;
};
std::vector<ContentLine> contentLines(std::string_view fileText);

// One row MAC,IP,MASK of a plan. A bad row carries the problem and is never sent.
struct PlanRow {
    int line = 0;
    std::string mac;  // normalised ("00-80-92-01-02-03") for a good row
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::string problem;  // empty for a good row
};
std::vector<PlanRow> parseSettingPlan(std::string_view fileText);

// One host of a host list: an IPv4 address, or a host name (letters, digits, '-' and '.') when
// `domain` is set. A host that an earlier line already names is a bad row.
struct HostRow {
    int line = 0;
    std::string host;
    std::string problem;  // empty for a good row
};
std::vector<HostRow> parseHostList(std::string_view fileText, bool domain);

}  // namespace rx5::ctl
