#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"

namespace rx5::test {

// RX5Uty's data folder for one test: a private temporary folder with the file helpers the
// tests of the settings files need.
class DataFolder final {
public:
    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path file(std::string_view name) const { return path() / name; }
    void write(std::string_view name, std::string_view bytes) const;
    // The file's bytes; "<missing>" when it cannot be read.
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // The file names in the folder, sorted.
    std::vector<std::string> names() const;

private:
    TempFolder m_folder;
};

}  // namespace rx5::test
