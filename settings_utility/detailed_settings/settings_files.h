#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_utility/detailed_settings/parameter_set.h"

// The settings files in RX5Uty's data folder: the reception file, the send file and the
// settings history. They hold the device's passwords and WEP key, so every file is written
// with access for the user only, and replaced whole: a crash or a full disk never leaves a
// half-written file in place of a good one.
namespace rx5::detailed {

inline constexpr std::string_view kReceptionFileName = "Setting.txt";
inline constexpr std::string_view kSendFileName = "Setting_o.txt";
inline constexpr std::string_view kLoginHistoryFileName = "history.log";

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Writes a new file (mode 0600) beside `path` and renames it over `path`. False, with the old
// file untouched, when any step fails.
bool replaceFile(const std::filesystem::path& path, std::string_view bytes);

// "SettingH_192_168_1_5.txt" <-> "192.168.1.5". The entry name of a file name that is no
// settings history name is empty.
std::optional<std::string> historyEntryName(std::string_view fileName);
std::string historyFileName(std::string_view entryName);

// The history file name of a sent set, from its ip_addr_self ("%d.%d.%d.%d" read, the numbers
// written without leading zeros). Empty when the value is no dotted address.
std::optional<std::string> historyFileNameForAddress(std::string_view ipAddrSelf);

// The entry names of the SettingH_*.txt files in the folder, by file name.
std::vector<std::string> listSettingsHistory(const std::filesystem::path& folder);

// Puts the set of a settings history entry in Setting.txt, its values as typed (the history
// file holds them as they were sent), so that the list and the editor show them as the user
// typed them. False when it cannot be read or Setting.txt cannot be replaced.
bool restoreSettingsHistory(const std::filesystem::path& folder, std::string_view entryName);

enum class SendFileResult {
    Written,
    ReceptionFileError,  // Setting.txt cannot be read; nothing written
    SendingFileError,    // Setting_o.txt cannot be written
};

// Makes Setting_o.txt from Setting.txt with the values put in.
SendFileResult writeSendFile(const std::filesystem::path& folder, const ParamValues& values);

// Copies Setting_o.txt to the settings history file named after ip_addr_self (replacing it).
bool copySendFileToHistory(const std::filesystem::path& folder, std::string_view ipAddrSelf);

}  // namespace rx5::detailed
