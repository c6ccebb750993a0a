#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace rx5::test {

// Bytes of every value in a pattern that does not repeat at 1024-byte block boundaries.
std::string sampleBytes(std::size_t size);

// The whole file, or an empty string when it cannot be read.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace rx5::test
