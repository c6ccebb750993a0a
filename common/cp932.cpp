#include "common/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace rx5 {
namespace {

// One iconv conversion of a whole text; no transliteration, so any unconvertible character
// fails the whole conversion.
std::optional<std::string> convert(const char* to, const char* from, std::string_view input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::vector<char> source(input.begin(), input.end());
    // CP932 needs at most 2 bytes per UTF-8 character of at least 1 byte, UTF-8 at most 3 bytes
    // per CP932 byte pair or single byte.
    std::string output(input.size() * 3 + 4, '\0');
    char* in = source.data();
    std::size_t inLeft = source.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    if (result != static_cast<std::size_t>(-1)) {
        result = iconv(cd, nullptr, nullptr, &out, &outLeft);  // flush any pending state
    }
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
    return convert("CP932", "UTF-8", utf8);
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
    return convert("UTF-8", "CP932", cp932);
}

}  // namespace rx5
