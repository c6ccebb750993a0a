/*
 * Reads, replaces and lists the settings files in one data folder. Writing goes through
 * replaceFile, which fills a temporary file and renames it into place, and reading goes through
 * readFileBytes. Sending runs from the reception file through makeSendText to the send file, which
 * copySendFileToHistory then copies under a name built from the address. Restoring runs the other
 * way, from a history file through typedSettingsText back to the reception file. No state is kept
 * between calls, so the files themselves carry the data from one step to the next.
 */
#include "settings_utility/detailed_settings/settings_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/typed_values.h"

namespace rx5::detailed {
namespace {

constexpr std::string_view kHistoryPrefix = "SettingH_";
constexpr std::string_view kHistorySuffix = ".txt";

// write may take fewer bytes than asked, so the loop drops what was taken and goes on with the
// rest. A signal that interrupts the call is no failure, and the same bytes are tried again.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad, so an empty file gives an empty string and
    // only a read error gives nothing.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool replaceFile(const std::filesystem::path& path, std::string_view bytes) {
    std::string temporary = path.string() + ".XXXXXX";
    // mkstemp creates the file exclusively with mode 0600.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // The bytes must reach the disk before the rename, or a crash could leave the final name on
    // incomplete data.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Closed in its own statement so that the descriptor is released even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> historyEntryName(std::string_view fileName) {
    if (fileName.size() < kHistoryPrefix.size() + kHistorySuffix.size() ||
        !fileName.starts_with(kHistoryPrefix) || !fileName.ends_with(kHistorySuffix)) {
        return std::nullopt;
    }
    std::string entry(fileName.substr(
        kHistoryPrefix.size(), fileName.size() - kHistoryPrefix.size() - kHistorySuffix.size()));
    std::replace(entry.begin(), entry.end(), '_', '.');
    return entry;
}

std::string historyFileName(std::string_view entryName) {
    std::string middle(entryName);
    std::replace(middle.begin(), middle.end(), '.', '_');
    return std::string(kHistoryPrefix) + middle + std::string(kHistorySuffix);
}

std::optional<std::string> historyFileNameForAddress(std::string_view ipAddrSelf) {
    const auto numbers = scanDottedNumbers(ipAddrSelf);
    if (!numbers) {
        return std::nullopt;
    }
    std::string name(kHistoryPrefix);
    for (std::size_t i = 0; i < numbers->size(); ++i) {
        name += (i > 0 ? "_" : "") + std::to_string((*numbers)[i]);
    }
    return name + std::string(kHistorySuffix);
}

std::vector<std::string> listSettingsHistory(const std::filesystem::path& folder) {
    std::vector<std::string> fileNames;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // An error set here does not end the loop, because increment sets it anew before the
        // condition tests it.
        if (historyEntryName(name) && it->is_regular_file(error)) {
            fileNames.push_back(name);
        }
    }
    // The order is that of text, not of numbers: 192_168_1_10 comes before 192_168_1_5.
    std::sort(fileNames.begin(), fileNames.end());
    std::vector<std::string> entries;
    entries.reserve(fileNames.size());
    for (const std::string& name : fileNames) {
        // Each name passed historyEntryName in the loop above, so the result holds a value.
        entries.push_back(*historyEntryName(name));
    }
    return entries;
}

bool restoreSettingsHistory(const std::filesystem::path& folder, std::string_view entryName) {
    const auto bytes = readFileBytes(folder / historyFileName(entryName));
    return bytes && replaceFile(folder / kReceptionFileName, typedSettingsText(*bytes));
}

SendFileResult writeSendFile(const std::filesystem::path& folder, const ParamValues& values) {
    const auto reception = readFileBytes(folder / kReceptionFileName);
    if (!reception) {
        return SendFileResult::ReceptionFileError;
    }
    if (!replaceFile(folder / kSendFileName, makeSendText(*reception, values))) {
        return SendFileResult::SendingFileError;
    }
    return SendFileResult::Written;
}

bool copySendFileToHistory(const std::filesystem::path& folder, std::string_view ipAddrSelf) {
    const auto name = historyFileNameForAddress(ipAddrSelf);
    if (!name) {
        return false;
    }
    // The bytes are copied as sent; restoreSettingsHistory turns them back into typed values.
    const auto bytes = readFileBytes(folder / kSendFileName);
    return bytes && replaceFile(folder / *name, *bytes);
}

}  // namespace rx5::detailed
