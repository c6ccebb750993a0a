#pragma once

#include <iconv.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rx5::test {

// glibc iconv between two encodings, the reference the Japanese conversions are measured
// against. Each conversion starts from the initial shift state and ends with the closing shift
// sequence.
class IconvOracle final {
public:
    IconvOracle(const char* from, const char* to);
    ~IconvOracle();
    IconvOracle(const IconvOracle&) = delete;
    IconvOracle& operator=(const IconvOracle&) = delete;

    // The converted text; nullopt when iconv refuses a byte of it.
    std::optional<std::string> convert(std::string_view text);
    // Converts into `out`; the count written, nullopt when iconv refuses a byte or `out` is full.
    std::optional<std::size_t> convert(std::string_view text, std::span<char> out);

private:
    iconv_t m_descriptor;
};

}  // namespace rx5::test
