#include "tests/support/iconv_oracle.h"

#include <stdexcept>

namespace rx5::test {

IconvOracle::IconvOracle(const char* from, const char* to) : m_descriptor(iconv_open(to, from)) {
    if (m_descriptor == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
}

IconvOracle::~IconvOracle() {
    iconv_close(m_descriptor);
}

std::optional<std::string> IconvOracle::convert(std::string_view text) {
    // Four output bytes per input byte and a closing escape cover every pair used here.
    std::string out(4 * text.size() + 16, '\0');
    const auto count = convert(text, out);
    if (!count) {
        return std::nullopt;
    }
    out.resize(*count);
    return out;
}

std::optional<std::size_t> IconvOracle::convert(std::string_view text, std::span<char> out) {
    constexpr auto kFailed = static_cast<std::size_t>(-1);
    iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
    // iconv takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* cursor = out.data();
    std::size_t outLeft = out.size();
    if (iconv(m_descriptor, &in, &inLeft, &cursor, &outLeft) == kFailed ||
        iconv(m_descriptor, nullptr, nullptr, &cursor, &outLeft) == kFailed) {
        return std::nullopt;
    }
    return out.size() - outLeft;
}

}  // namespace rx5::test
