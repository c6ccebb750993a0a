#pragma once

#include <string>
#include <string_view>

namespace rx5 {

// A POST as the device takes it: "POST <path>  HTTP/1.1" (two spaces before the version), the
// Content-Length of the body alone, Keep-Alive, no-cache, the empty line, then the body.
std::string devicePostRequest(std::string_view path, std::string_view body);

}  // namespace rx5
