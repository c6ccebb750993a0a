#include "tests/support/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace rx5::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rx5-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

PrivateCacheHome::PrivateCacheHome() {
    ::setenv("XDG_CACHE_HOME", m_folder.path().c_str(), 1);
}

PrivateCacheHome::~PrivateCacheHome() {
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace rx5::test
