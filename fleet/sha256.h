#pragma once

#include <string>
#include <string_view>

namespace rx5::fleet {

// The SHA-256 digest of `bytes` (FIPS 180-4) as 64 lower-case hexadecimal digits, as
// sha256sum prints it: the backup manifest names each file by it.
std::string sha256Hex(std::string_view bytes);

}  // namespace rx5::fleet
