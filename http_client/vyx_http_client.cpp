/*
 * Checks the caller's arguments, copies them into the calling thread's record, runs the exchange
 * on that record and hands the response back only once its status line has passed. Later calls on
 * the same thread reuse the record. What the threads share here is the library's folder, looked up
 * once, and the process's current directory.
 */
#include <dlfcn.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "VyxHttpClient.h"
#include "http_exchange.h"
#include "response_check.h"

namespace vyx_http {
namespace {

// The exchange copies into fixed buffers and relies on these bounds. strnlen stops after 128
// bytes, so an overlong host is not read to its end: 127 characters pass, 128 are refused.
bool argumentsAccepted(const char* host, std::uint16_t port, const char* request,
                       std::uint16_t requestLength, const char* response, std::uint16_t timeout) {
    // A null response buffer would be written on success; it is refused like the others.
    return host != nullptr && host[0] != '\0' &&
           ::strnlen(host, kMaxHostLength + 1) <= kMaxHostLength && port != 0 &&
           request != nullptr && requestLength <= kMaxRequestLength && response != nullptr &&
           timeout <= kMaxTimeoutSeconds;
}

// The calling thread's record, created on its first call; null when it cannot be created.
HttpExchangeState* threadState() {
    thread_local std::unique_ptr<HttpExchangeState> state;
    if (!state) {
        // After a failed allocation the pointer stays null, so the thread's next call tries again.
        try {
            state = std::make_unique<HttpExchangeState>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return state.get();
}

// The folder of this library file, with its trailing '/'; empty if it cannot be found.
std::string findLibraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&VyxHttpClient_Com), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    const std::string_view path(info.dli_fname);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

void enterLibraryFolder() {
    // The lookup runs on the first accepted call; other threads arriving meanwhile wait for its
    // result.
    static const std::string folder = findLibraryFolder();
    if (!folder.empty()) {
        // The exchange does not depend on the directory; a failure changes nothing else.
        std::error_code ignored;
        std::filesystem::current_path(folder, ignored);
    }
}

int exchange(HttpExchangeState& state, const char* host, std::uint16_t port, const char* request,
             std::uint16_t requestLength, char* response, std::uint16_t& responseLength,
             std::uint16_t timeout) {
    enterLibraryFolder();

    // The host has at most 127 characters by now, so the added 1 takes its terminating zero along
    // and still fits the 128-byte array.
    std::memcpy(state.host.data(), host, ::strnlen(host, kHostCapacity) + 1);
    state.port = port;
    std::memcpy(state.request.data(), request, requestLength);
    state.requestLength = requestLength;
    state.timeout = timeout;

    const int exchangeResult = runExchange(state);
    if (exchangeResult != kOk) {
        return exchangeResult;
    }
    const std::span<const char> kept(state.response.data(), static_cast<std::size_t>(state.kept));
    const int checkResult = checkResponse(kept);
    if (checkResult != kOk) {
        return checkResult;
    }
    std::memcpy(response, kept.data(), kept.size());
    responseLength = static_cast<std::uint16_t>(kept.size());
    return kOk;
}

}  // namespace
}  // namespace vyx_http

extern "C" int VyxHttpClient_Com(const char* host, std::uint16_t port, const char* request,
                                 std::uint16_t request_len, char* response,
                                 std::uint16_t& response_len, std::uint16_t timeout) {
    using namespace vyx_http;
    if (!argumentsAccepted(host, port, request, request_len, response, timeout)) {
        return kParameterError;
    }
    HttpExchangeState* state = threadState();
    if (state == nullptr) {
        return kMemoryError;
    }
    response_len = 0;
    // The record exists by now, but the folder's string and path still need memory, so
    // std::bad_alloc can arise here too.
    try {
        return exchange(*state, host, port, request, request_len, response, response_len, timeout);
    } catch (const std::exception&) {
        return kInternalError;  // no exception leaves the library
    }
}
