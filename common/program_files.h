#pragma once

#include <filesystem>
#include <optional>

namespace rx5 {

// A program's own files (help, artwork, settings) lie beside it in the build tree and on a
// disc, and in the toolkit's data folder of an installed tree, which is found relative to the
// program's folder ("../share/rx5-toolkit" from bin/), so the tree works under any prefix.
// Per-user data never lies in either place.

// The installed data folder as seen from `programFolder`.
std::filesystem::path installedDataFolder(const std::filesystem::path& programFolder);

// The program's file `name` (it may hold a subfolder, as "help/index.html"): beside the program
// first, then in the installed data folder. Nothing when neither holds it as a file.
std::optional<std::filesystem::path> findProgramFile(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& name);

// The folder that holds `name` as found above, for files that lie together (artwork); the
// program's folder when neither place holds it.
std::filesystem::path findProgramFileFolder(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& name);

}  // namespace rx5
