#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The HTTP requests RX5Uty sends to a device for its detailed settings, byte for byte, and the
// texts of the exchange library's result codes.
namespace rx5::detailed {

// VyxHttpClient_Com's signature: host, port, request, request length, response buffer,
// response length (out), time-out in seconds. The program passes the library's export; tests
// pass a fake.
using HttpCall = std::function<int(const char* host, std::uint16_t port, const char* request,
                                   std::uint16_t requestLength, char* response,
                                   std::uint16_t& responseLength, std::uint16_t timeout)>;

// The most request bytes the exchange library takes in one call.
inline constexpr std::size_t kMaxRequestBytes = 10240;
// The response buffer handed to every call: zero-filled, so the response always ends in a zero.
inline constexpr std::size_t kResponseBufferBytes = 10240;

inline constexpr std::string_view kProbePath = "/B/vyxparam_c.txt";
inline constexpr std::string_view kParameterPath = "/B/vyxparamRX5.txt";

// The rest of both GET request lines: version, header lines and the closing empty line.
inline constexpr std::string_view kGetHeaderText =
    "HTTP/1.1\r\nAccept: */*\r\nAccept-Language: ja\r\nHost: localhost\r\nConnection: "
    "Keep-Alive\r\n\r\n";

// "GET /B/vyxparam_c.txt HTTP/1.1..." and "GET /B/vyxparamRX5.txt HTTP/1.1...".
std::string probeRequest();
std::string parameterRequest();

// "ID=%s&PW=%s&", then each line of the send file cut at its first CR or LF and followed by
// "&", without the last "&". Login ID and password go in as typed.
std::string settingsBody(std::string_view loginId, std::string_view password,
                         std::string_view sendFileText);
// "ID=%s&PW=%s".
std::string restartBody(std::string_view loginId, std::string_view password);

// A POST with two spaces before HTTP/1.1, Content-Length of the body alone, and CR LF CR LF
// after the body.
std::string settingsRequest(std::string_view body);
std::string restartRequest(std::string_view body);

// The settings utility's text for a result code of the exchange library, or nothing for a
// code its table lacks.
std::optional<std::string_view> httpErrorText(int code);

// One call of the exchange library with a fresh zero-filled response buffer.
struct HttpResult {
    int code = 0;
    std::string response;  // the bytes the call reported, on success
};
HttpResult callDevice(const HttpCall& http, const std::string& host, std::uint16_t port,
                      std::string_view request, std::uint16_t timeout);

}  // namespace rx5::detailed
