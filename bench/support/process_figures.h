#pragma once

#include <cstddef>
#include <string_view>

namespace rx5::bench {

// Entries of /proc/self/fd.
std::size_t openFileDescriptors();
// VmRSS of /proc/self/status in KiB.
std::size_t residentKiB();
// VmHWM of /proc/self/status in KiB: the largest resident set so far. Read from the process
// itself, since the rusage of a spawned child starts from its parent's peak.
std::size_t peakResidentKiB();
// The number after `name` on the command line ("--rounds 200"), or `fallback`.
std::size_t countArgument(int argc, char** argv, std::string_view name, std::size_t fallback);

}  // namespace rx5::bench
