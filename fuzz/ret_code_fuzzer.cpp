// The result marker of a device's reply to a system command, on every reply the HTTP library can
// keep (at most 10239 bytes), in a buffer of exactly that size. The marker counts only near the
// end of the reply, so its number has at most four characters.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "xml_updater/system_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 10239) {
        return -1;
    }
    const auto reply = std::make_unique_for_overwrite<char[]>(size);
    std::copy_n(data, size, reply.get());
    const int value = rx5::xmlupdate::ParseRetCode(std::string_view(reply.get(), size));
    if (value < -999 || value > 9999) {
        std::abort();
    }
    return 0;
}
