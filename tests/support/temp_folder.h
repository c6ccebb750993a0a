#pragma once

#include <filesystem>

namespace rx5::test {

// A folder of its own under the temporary folder ($TMPDIR, else /tmp), removed with everything
// in it by the destructor.
class TempFolder final {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the user's cache folder ($XDG_CACHE_HOME), where the FTP library keeps its temporary
// copies, into a private folder for the test process; unset again by the destructor.
class PrivateCacheHome final {
public:
    PrivateCacheHome();
    ~PrivateCacheHome();
    PrivateCacheHome(const PrivateCacheHome&) = delete;
    PrivateCacheHome& operator=(const PrivateCacheHome&) = delete;

    // Where the FTP library keeps its temporary copies.
    std::filesystem::path copiesFolder() const { return m_folder.path() / "OvFtpClientS"; }

private:
    TempFolder m_folder;
};

}  // namespace rx5::test
