#pragma once

#include <filesystem>

namespace rx5::fleet {

// A private folder (mode 0700) for the files of one device's exchange (Setting.txt and
// Setting_o.txt hold the device's passwords), so that exchanges with many devices at once
// never share a file. It is removed with everything in it when the object ends.
class ScratchFolder final {
public:
    // Made under `parent`, which must be an absolute path.
    explicit ScratchFolder(const std::filesystem::path& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // False when it could not be made.
    bool made() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Where scratch folders go: the system's temporary folder, as an absolute path (taken before
// the first exchange, since the exchange library changes the current directory).
std::filesystem::path scratchParent();

// Puts the files an exchange left in `scratch` into RX5Uty's data folder as if it had run
// there: Setting.txt, Setting_o.txt and the settings history files replace their namesakes,
// and the logins of history.log are added to the folder's login history. False when a file
// could not be written.
bool carryIntoDataFolder(const std::filesystem::path& scratch,
                         const std::filesystem::path& dataFolder);

}  // namespace rx5::fleet
