/*
 * Judges a response by its first line alone; headers and body are not looked at.
 */
#include "response_check.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "VyxHttpClient.h"

namespace vyx_http {
namespace {
constexpr std::size_t kMaxStatusLine = 128;
}

int checkResponse(std::span<const char> kept) {
    // One byte beyond the limit is searched, so a 128-byte status line whose CR is the 129th byte
    // still passes.
    const auto reach = kept.first(std::min(kept.size(), kMaxStatusLine + 1));
    const auto cr = std::ranges::find(reach, '\r');
    if (cr == reach.end()) {
        return kResponseError;
    }
    const std::string_view statusLine(reach.data(), static_cast<std::size_t>(cr - reach.begin()));
    const bool hasCode = statusLine.find("200") != std::string_view::npos;
    const bool endsOk = statusLine.ends_with("OK") || statusLine.ends_with("ok");
    return hasCode && endsOk ? kOk : kResponseError;
}

}  // namespace vyx_http
