// The status check of a device's response, on every response the library can keep (at most
// 10239 bytes), in a buffer of exactly that size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "VyxHttpClient.h"
#include "http_client/response_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > vyx_http::kMaxResponseLength) {
        return -1;  // such a response is never judged: the receive step keeps less
    }
    const auto kept = std::make_unique_for_overwrite<char[]>(size);
    std::copy_n(data, size, kept.get());
    const int result = vyx_http::checkResponse(std::span<const char>(kept.get(), size));
    if (result != vyx_http::kOk && result != vyx_http::kResponseError) {
        std::abort();
    }
    return 0;
}
