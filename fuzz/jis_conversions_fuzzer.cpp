// The four Japanese text conversions on any bytes a server or a local file holds, each writing
// into a buffer of exactly its bound, so that a byte written past it is caught.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "ftp_client/jis_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const ovftp::TextConversion* conversion :
         {&ovftp::kSjisToJis, &ovftp::kSjisToEuc, &ovftp::kJisToSjis, &ovftp::kEucToSjis}) {
        const std::size_t bound = conversion->bound(size);
        const auto out = std::make_unique_for_overwrite<char[]>(bound);
        if (conversion->convert(input, std::span<char>(out.get(), bound)) > bound) {
            std::abort();
        }
    }
    return 0;
}
