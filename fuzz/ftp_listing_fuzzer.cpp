// A LIST reply as the server sends it over the data connection, in Unix or DOS form: every
// entry taken from it has a name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ftp_client/ftp_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view listing(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : ovftp::parseListing(listing)) {
        if (entry.name.empty() || entry.name.size() > size) {
            std::abort();
        }
    }
    return 0;
}
