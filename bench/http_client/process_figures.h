#pragma once

#include <cstddef>
#include <string_view>

namespace rx5::bench {

// Entries of /proc/self/fd.
std::size_t openFileDescriptors();
// VmRSS of /proc/self/status in KiB.
std::size_t residentKiB();
// The number after `name` on the command line ("--rounds 200"), or `fallback`.
std::size_t countArgument(int argc, char** argv, std::string_view name, std::size_t fallback);

}  // namespace rx5::bench
