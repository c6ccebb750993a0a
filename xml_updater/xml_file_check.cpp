#include "xml_updater/xml_file_check.h"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/translatable_text.h"

namespace rx5::xmlupdate {

bool CheckXmlFile(const std::string& path, Prompter& prompter) {
    std::error_code error;
    std::ifstream file;
    // A folder opens as a stream on Linux but cannot be read: it is no file to send either.
    if (!std::filesystem::is_directory(path, error)) {
        file.open(path);
    }
    if (!file.is_open()) {
        prompter.show(QT_TRANSLATE_NOOP("rx5", "File Open Failure."), PromptIcon::Warning);
        return false;
    }
    // Blanks, tabs and line and page controls; none of them is a byte of a two-byte character,
    // so cutting them from the start never splits one.
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(kWhiteSpace);
        if (start != std::string::npos) {
            return std::string_view(line).substr(start).starts_with("<?xml");
        }
    }
    return false;
}

}  // namespace rx5::xmlupdate
