#pragma once

#include <filesystem>
#include <optional>
#include <string>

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

// Sets an environment variable of the test process for its lifetime; the previous value (or
// none) comes back with the destructor.
class ScopedEnvironment final {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// Points the user's cache folder ($XDG_CACHE_HOME), where the FTP library keeps its temporary
// copies, into a private folder for the test process.
class PrivateCacheHome final {
public:
    // Where the FTP library keeps its temporary copies.
    std::filesystem::path copiesFolder() const { return m_folder.path() / "OvFtpClientS"; }

private:
    TempFolder m_folder;
    ScopedEnvironment m_cacheHome{"XDG_CACHE_HOME", m_folder.path().string()};
};

}  // namespace rx5::test
