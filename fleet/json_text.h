#pragma once

#include <string>

namespace rx5::fleet {

// A text as a JSON string literal: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text);

}  // namespace rx5::fleet
