/*
 * Builds the whole request in one string; the body is appended by its length, so it may hold zero
 * bytes.
 */
#include "common/device_request.h"

namespace rx5 {

std::string devicePostRequest(std::string_view path, std::string_view body) {
    std::string request = "POST " + std::string(path) + "  HTTP/1.1\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: Keep-Alive\r\n";
    request += "Cache-Control: no-cache\r\n\r\n";
    request += body;
    return request;
}

}  // namespace rx5
