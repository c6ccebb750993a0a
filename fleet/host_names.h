#pragma once

#include <string_view>

namespace rx5::fleet {

// Whether two host texts name the same host: host names are compared without regard to case,
// as DNS does (a dotted address has no case).
bool sameHost(std::string_view a, std::string_view b);

}  // namespace rx5::fleet
