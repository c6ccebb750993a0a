#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings_utility/detailed_settings/parameter_set.h"

// How two parameter sets differ, key by key over the device's 26 keys, and how two backup
// folders differ, host by host.
namespace rx5::fleet {

// A parameter text as the page reads it: the value of each key's first line (CP932 bytes) and
// every other line (without its line end), in order.
struct ParameterSet {
    std::array<std::optional<std::string>, detailed::kParamCount> values;
    std::vector<std::string> otherLines;
};
ParameterSet parameterSetOf(std::string_view text);

struct KeyDifference {
    enum class Kind { Changed, OnlyInA, OnlyInB };
    std::string key;
    Kind kind = Kind::Changed;
    std::string a;  // as a listing shows it (UTF-8); empty when A lacks the key
    std::string b;
};

struct SetDifference {
    std::vector<KeyDifference> keys;  // in the device's order of the keys
    bool otherLinesDiffer = false;    // the lines of no key differ (as a whole)
    bool equal() const { return keys.empty() && !otherLinesDiffer; }
};
SetDifference compareSets(const ParameterSet& a, const ParameterSet& b);

struct HostDifference {
    enum class Kind { Equal, Differ, OnlyInA, OnlyInB };
    std::string host;
    Kind kind = Kind::Equal;
    SetDifference set;  // for Differ
};

// Every host that either folder has a backup of, in order of the host names; or the problem
// when a backup file cannot be read.
std::variant<std::vector<HostDifference>, std::string> compareFolders(
    const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace rx5::fleet
