/*
 * Reads the running process's own figures from Linux's /proc on every call, keeping nothing
 * between calls, and picks numeric options off a benchmark's command line.
 */
#include "process_figures.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace rx5::bench {

std::size_t openFileDescriptors() {
    // The iterator's own open directory is among the entries, so the count is one higher than
    // without this call; it cancels out when two counts are subtracted.
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

namespace {

// A "Name:   1234 kB" line of /proc/self/status; 0 when it is missing.
std::size_t statusKiB(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            // std::stoul stops at the space before the unit, so "VmRSS:   1234 kB" gives 1234.
            return std::stoul(line.substr(line.find_first_of("0123456789")));
        }
    }
    return 0;
}

}  // namespace

std::size_t residentKiB() {
    return statusKiB("VmRSS:");
}

std::size_t peakResidentKiB() {
    return statusKiB("VmHWM:");
}

std::size_t countArgument(int argc, char** argv, std::string_view name, std::size_t fallback) {
    for (int index = 1; index + 1 < argc; ++index) {
        if (argv[index] == name) {
            const std::string_view text(argv[index + 1]);
            std::size_t value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole argument must be a number: "20x" is passed over and the search goes on for
            // a later `name`.
            if (error == std::errc() && end == text.data() + text.size()) {
                return value;
            }
        }
    }
    return fallback;
}

}  // namespace rx5::bench
