/*
 * Builds a quoted JSON literal one byte at a time; bytes from 0x20 up, UTF-8 sequences included,
 * pass unchanged except quotes and backslashes.
 */
#include "fleet/json_text.h"

#include <iomanip>
#include <sstream>

namespace rx5::fleet {

std::string jsonString(const std::string& text) {
    std::ostringstream quoted;
    quoted << '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted << '\\' << c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted << "\\u" << std::hex << std::setw(4) << std::setfill('0') << static_cast<int>(c)
                   << std::dec;
        } else {
            quoted << c;
        }
    }
    quoted << '"';
    return quoted.str();
}

}  // namespace rx5::fleet
