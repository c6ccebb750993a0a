/*
 * Lets the tests of the settings files write, read, look up and list files by name alone inside
 * their temporary folder.
 */
#include "tests/detailed_settings/data_folder.h"

#include <algorithm>

#include "tests/support/test_files.h"

namespace rx5::test {

void DataFolder::write(std::string_view name, std::string_view bytes) const {
    writeFile(file(name), bytes);
}

std::string DataFolder::read(std::string_view name) const {
    return exists(name) ? readFile(file(name)) : "<missing>";
}

bool DataFolder::exists(std::string_view name) const {
    return std::filesystem::exists(file(name));
}

std::vector<std::string> DataFolder::names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path())) {
        result.push_back(entry.path().filename().string());
    }
    // The directory iterator gives entries in no fixed order, so without sorting a comparison with
    // a list could fail by chance.
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace rx5::test
