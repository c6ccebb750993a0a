/*
 * Makes, writes and reads file contents in binary mode, so line ends and zero bytes stay as they
 * are.
 */
#include "tests/support/test_files.h"

#include <fstream>
#include <iterator>

namespace rx5::test {

std::string sampleBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // i * 7 alone repeats every 256 bytes; the quotient shifts it, so byte 0 is 0 but byte
        // 1024 is 1.
        bytes[i] = static_cast<char>((i * 7 + i / 1021) & 0xFF);
    }
    return bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace rx5::test
