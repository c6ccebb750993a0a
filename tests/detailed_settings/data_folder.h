#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rx5::test {

// A private data folder (mode 0700) for one test, removed with everything in it.
class DataFolder final {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(std::string_view name) const { return m_path / name; }
    void write(std::string_view name, std::string_view bytes) const;
    // The file's bytes; "<missing>" when it cannot be read.
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // The file names in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_path;
};

}  // namespace rx5::test
