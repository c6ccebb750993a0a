/*
 * Looks for a program's files in two folders in a fixed order, going to the disk on each call.
 */
#include "common/program_files.h"

#include <system_error>

namespace rx5 {

std::filesystem::path installedDataFolder(const std::filesystem::path& programFolder) {
    // Resolves ".." in the text alone, without touching the disk, so the folder need not exist.
    return (programFolder / RX5_DATADIR_FROM_BINDIR).lexically_normal();
}

std::optional<std::filesystem::path> findProgramFile(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& name) {
    for (const std::filesystem::path& folder :
         {programFolder.lexically_normal(), installedDataFolder(programFolder)}) {
        std::filesystem::path candidate = folder / name;
        std::error_code error;
        // With the error code, a path that can't be examined counts as not found instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::filesystem::path findProgramFileFolder(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& name) {
    const auto file = findProgramFile(programFolder, name);
    return file ? file->parent_path() : programFolder;
}

}  // namespace rx5
