// CP932 text both ways: device bytes (login ID, password) shown as UTF-8, and text typed in the
// window turned into device bytes. A CP932 text that converts to UTF-8 converts back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto utf8 = rx5::cp932ToUtf8(bytes); utf8 && !rx5::utf8ToCp932(*utf8)) {
        std::abort();
    }
    rx5::utf8ToCp932(bytes);
    return 0;
}
