#include "remote_lookup.h"

#include <algorithm>
#include <string_view>

#include "jis_conversions.h"

namespace ovftp {

namespace {

// Remote names are compared over at most this many bytes.
constexpr std::size_t kCompareLimit = 261;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letter case is ignored for ASCII letters only; two-byte characters compare exactly, since
// their second byte may look like a letter.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    a = a.substr(0, kCompareLimit);
    b = b.substr(0, kCompareLimit);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) {
                return false;
            }
            ++i;
        } else if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::uint64_t> lookUpRemoteFile(FtpSession& session, const std::string& remotePath) {
    const std::size_t cut = remotePath.find_last_of("/:");
    const std::string folder = cut == std::string::npos ? remotePath : remotePath.substr(0, cut);
    const auto remembered = session.currentDirectory();
    // The outcome does not matter: a wrong folder lists names that do not match.
    session.changeDirectory(folder + "/");
    // The pattern *.* of the lookup matches every name, and servers differ in globbing, so the
    // whole folder is listed.
    const auto entries = session.list();
    std::optional<std::uint64_t> size;
    if (entries) {
        const auto found =
            std::find_if(entries->begin(), entries->end(), [&](const ListEntry& entry) {
                return sameNameIgnoringCase(folder + "/" + entry.name, remotePath);
            });
        if (found != entries->end()) {
            size = found->size;
        }
    }
    if (remembered) {
        session.changeDirectory(*remembered);
    }
    return size;
}

}  // namespace ovftp
