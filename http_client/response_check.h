#pragma once

#include <span>

namespace vyx_http {

// kOk when the kept bytes begin with a status line (the bytes before the first CR, at most 128
// of them, not empty) that holds "200" and ends in exactly "OK" or "ok"; else kResponseError.
int checkResponse(std::span<const char> kept);

}  // namespace vyx_http
