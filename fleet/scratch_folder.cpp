/*
 * Gives one device exchange a folder of its own and copies what it left there into the data
 * folder. The destructor deletes the folder with its contents, so carryIntoDataFolder has to run
 * while the ScratchFolder still exists.
 */
#include "fleet/scratch_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "settings_utility/detailed_settings/login_history.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::fleet {

ScratchFolder::ScratchFolder(const std::filesystem::path& parent) {
    std::string name = (parent / "rx5ctl-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700.
    if (::mkdtemp(name.data()) != nullptr) {
        // mkdtemp has written the chosen letters over the six X in the string itself. On failure
        // the path stays empty, which made() tests, so the destructor deletes nothing.
        m_path = name;
    }
}

ScratchFolder::~ScratchFolder() {
    if (made()) {
        // The overload with an error code reports a failed removal without throwing, as an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

std::filesystem::path scratchParent() {
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error);
    if (error) {
        folder = "/tmp";
    }
    return std::filesystem::absolute(folder, error);
}

bool carryIntoDataFolder(const std::filesystem::path& scratch,
                         const std::filesystem::path& dataFolder) {
    bool carried = true;
    std::error_code error;
    for (std::filesystem::directory_iterator it(scratch, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == detailed::kLoginHistoryFileName) {
            const auto logins =
                detailed::LoginHistory::read(it->path()).value_or(detailed::LoginHistory{});
            auto history =
                detailed::LoginHistory::read(dataFolder / name).value_or(detailed::LoginHistory{});
            for (const auto& login : logins.records()) {
                history.add(login);
            }
            // The write stands before `&& carried`, so an earlier failure does not keep later
            // files from being carried.
            carried = history.write(dataFolder / name) && carried;
            continue;
        }
        if (name == detailed::kReceptionFileName || name == detailed::kSendFileName ||
            detailed::historyEntryName(name)) {
            const auto bytes = detailed::readFileBytes(it->path());
            carried = bytes && detailed::replaceFile(dataFolder / name, *bytes) && carried;
        }
    }
    return carried && !error;
}

}  // namespace rx5::fleet
