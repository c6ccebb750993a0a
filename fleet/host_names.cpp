/*
 * Compares host texts character by character in lower case; texts of different lengths are
 * unequal.
 */
#include "fleet/host_names.h"

#include <algorithm>
#include <cctype>

namespace rx5::fleet {

bool sameHost(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace rx5::fleet
