#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "VyxHttpClient.h"

namespace rx5::test {

// The caller's buffer is filled with this before each call, so a test sees what was written.
inline constexpr char kUnwritten = 'Z';
// response_len before each call, so a test sees whether it was touched.
inline constexpr std::uint16_t kUntouchedLength = 0xBEEF;

struct CallOutcome {
    int result = 0;
    std::uint16_t responseLength = kUntouchedLength;
    std::string response;          // the first responseLength bytes of the caller's buffer
    bool bufferUnwritten = false;  // every byte of the caller's buffer still kUnwritten
};

// One call of VyxHttpClient_Com with a 10240-byte caller's buffer.
inline CallOutcome callHttp(const char* host, std::uint16_t port, std::string_view request,
                            std::uint16_t timeout) {
    std::array<char, 10240> buffer;
    buffer.fill(kUnwritten);
    CallOutcome outcome;
    outcome.result =
        VyxHttpClient_Com(host, port, request.data(), static_cast<std::uint16_t>(request.size()),
                          buffer.data(), outcome.responseLength, timeout);
    if (outcome.responseLength <= buffer.size()) {
        outcome.response.assign(buffer.data(), outcome.responseLength);
    }
    outcome.bufferUnwritten = std::ranges::all_of(buffer, [](char c) { return c == kUnwritten; });
    return outcome;
}

inline std::string getRequest(std::string_view path) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

}  // namespace rx5::test
