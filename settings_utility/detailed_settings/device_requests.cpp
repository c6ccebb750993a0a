/*
 * Builds the request texts for reading, writing and restarting a device and passes them to the
 * exchange library through an injected call. A body is made first and then wrapped by the matching
 * request function. callDevice sends the finished text and returns the code with the received
 * bytes, and httpErrorText puts a failed code into words.
 */
#include "settings_utility/detailed_settings/device_requests.h"

#include <array>
#include <vector>

#include "common/device_request.h"
#include "common/result_text.h"
#include "common/translatable_text.h"
#include "settings_utility/detailed_settings/parameter_set.h"

namespace rx5::detailed {
namespace {

// The settings utility's table, in its order.
constexpr std::array<HttpErrorText, 8> kHttpErrorTexts = {{
    {-1, QT_TRANSLATE_NOOP("rx5", "Network Parameter Error")},
    {-2, QT_TRANSLATE_NOOP("rx5", "Socket Error")},
    {-3, QT_TRANSLATE_NOOP("rx5", "Connection Error")},
    {-4, QT_TRANSLATE_NOOP("rx5", "Sending Error")},
    {-5, QT_TRANSLATE_NOOP("rx5", "Communication Time-out")},
    {-6, QT_TRANSLATE_NOOP("rx5", "Reception Error")},
    {-7, QT_TRANSLATE_NOOP("rx5", "Response Error")},
    {-10, QT_TRANSLATE_NOOP("rx5", "Memory Reserve Error")},
}};
static_assert(fitsTextField(kHttpErrorTexts));

std::string getRequest(std::string_view path) {
    return "GET " + std::string(path) + " " + std::string(kGetHeaderText);
}

std::string loginPairs(std::string_view loginId, std::string_view password) {
    return "ID=" + std::string(loginId) + "&PW=" + std::string(password);
}

}  // namespace

std::string probeRequest() {
    return getRequest(kProbePath);
}

std::string parameterRequest() {
    return getRequest(kParameterPath);
}

std::string settingsBody(std::string_view loginId, std::string_view password,
                         std::string_view sendFileText) {
    // With login "a", password "b" and one line "X=1\r\n" the text grows to "ID=a&PW=b&X=1&", and
    // the final pop_back drops the last "&". With no lines at all, it drops the one after the
    // password, leaving the same text as restartBody.
    std::string body = loginPairs(loginId, password) + "&";
    for (const TextLine& line : splitLines(sendFileText)) {
        body += line.text.substr(0, line.text.find_first_of("\r\n"));
        body += '&';
    }
    body.pop_back();
    return body;
}

std::string restartBody(std::string_view loginId, std::string_view password) {
    return loginPairs(loginId, password);
}

std::string settingsRequest(std::string_view body) {
    return devicePostRequest("/Setting/NetSet.wcr", body) + "\r\n\r\n";
}

std::string restartRequest(std::string_view body) {
    return devicePostRequest("/Setting/EvReboot.wcr", body) + "\r\n\r\n";
}

// The table has no rows for -8 and -9, so callers must be ready for a code without a text.
std::optional<std::string_view> httpErrorText(int code) {
    return findResultText(kHttpErrorTexts, code);
}

HttpResult callDevice(const HttpCall& http, const std::string& host, std::uint16_t port,
                      std::string_view request, std::uint16_t timeout) {
    HttpResult result;
    if (request.size() > kMaxRequestBytes) {
        // Callers refuse such a request with a message first; it is never sent cut short.
        result.code = -1;
        return result;
    }
    std::vector<char> response(kResponseBufferBytes, '\0');
    std::uint16_t responseLength = 0;
    // The size check above caps the length at 10240, so narrowing it to 16 bits loses nothing.
    result.code =
        http(host.c_str(), port, request.data(), static_cast<std::uint16_t>(request.size()),
             response.data(), responseLength, timeout);
    // A negative code leaves the response empty. Otherwise the reported length, which could be as
    // high as 65535, is capped at the buffer's size before copying.
    if (result.code >= 0) {
        result.response.assign(response.data(),
                               std::min<std::size_t>(responseLength, response.size()));
    }
    return result;
}

}  // namespace rx5::detailed
