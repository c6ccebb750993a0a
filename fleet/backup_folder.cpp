/*
 * Stores one text file per host and merges the outcome of each run into a manifest, replacing
 * files whole. The folder must exist before BackupFolderLock can open it. A record needs its file,
 * size and hash filled in, by saveBackup or describeKeptBackup, before manifestText or
 * updateManifest turns it into an entry. updateManifest reads, merges and rewrites without taking
 * the lock itself, so its caller must hold one across the call when other processes may write.
 */
#include "fleet/backup_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "fleet/json_text.h"
#include "fleet/sha256.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::fleet {

std::optional<std::string> prepareBackupFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories returns false without an error for a folder that already exists, so the
    // error and the folder itself are tested rather than the return value.
    if (error || !std::filesystem::is_directory(folder, error)) {
        return "the backup folder '" + folder.string() + "' cannot be made";
    }
    // A separate step, because the umask shapes the mode of a new folder and an existing one keeps
    // the mode it had.
    if (::chmod(folder.c_str(), S_IRWXU) != 0) {
        return "the backup folder '" + folder.string() + "' cannot be made private (0700)";
    }
    return std::nullopt;
}

std::string backupFileName(std::string_view host) {
    return std::string(host) + std::string(kBackupSuffix);
}

bool saveBackup(const std::filesystem::path& folder, std::string_view bytes, BackupRecord& record) {
    if (!detailed::replaceFile(folder / backupFileName(record.host), bytes)) {
        return false;
    }
    // Reached only once the file is in place: after a failed write the record's fields stay as the
    // caller left them.
    record.hasFile = true;
    record.size = bytes.size();
    record.sha256 = sha256Hex(bytes);
    return true;
}

void describeKeptBackup(const std::filesystem::path& folder, BackupRecord& record) {
    const auto bytes = detailed::readFileBytes(folder / backupFileName(record.host));
    // With no bytes read, only hasFile changes; manifestEntry then writes nulls and does not look
    // at size or sha256.
    record.hasFile = bytes.has_value();
    if (bytes) {
        record.size = bytes->size();
        record.sha256 = sha256Hex(*bytes);
    }
}

namespace {

// How a host's entry begins in the manifest, the host's name included.
std::string entryStart(const std::string& host) {
    // The closing comma makes this match a whole name: the start for host a1 does not fit the
    // entry of host a10.
    return "{\"host\": " + jsonString(host) + ",";
}

std::string manifestEntry(const BackupRecord& record) {
    std::string entry = entryStart(record.host) + " \"result\": " + jsonString(record.result) +
                        ", \"time\": " + jsonString(record.time) + ", ";
    if (record.hasFile) {
        return entry + "\"file\": " + jsonString(backupFileName(record.host)) +
               ", \"size\": " + std::to_string(record.size) +
               ", \"sha256\": " + jsonString(record.sha256) + "}";
    }
    return entry + "\"file\": null, \"size\": null, \"sha256\": null}";
}

std::string manifestOf(const std::vector<std::string>& entries) {
    std::string text = "{\"hosts\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += (i == 0 ? "\n  " : ",\n  ") + entries[i];
    }
    return text + "\n]}\n";
}

// The host entries of a manifest as manifestText writes it, one a line; anything else is left
// out.
std::vector<std::string> manifestEntries(std::string_view text) {
    std::vector<std::string> entries;
    for (const detailed::TextLine& line : detailed::splitLines(text)) {
        std::string_view entry = line.text;
        // find_first_not_of gives npos on a blank line; the minimum turns that into the line's
        // length, so the view becomes empty and is left out below.
        entry.remove_prefix(std::min(entry.find_first_not_of(' '), entry.size()));
        // The comma belongs to the list, not the entry: manifestOf puts it back by position, so an
        // entry may become the last one or stop being it.
        if (entry.ends_with(',')) {
            entry.remove_suffix(1);
        }
        // The manifest's first line begins with "hosts", not "host", so it fails this test, as
        // does the closing line.
        if (entry.starts_with("{\"host\": ") && entry.ends_with('}')) {
            entries.emplace_back(entry);
        }
    }
    return entries;
}

}  // namespace

std::string manifestText(const std::vector<BackupRecord>& records) {
    std::vector<std::string> entries;
    for (const BackupRecord& record : records) {
        entries.push_back(manifestEntry(record));
    }
    return manifestOf(entries);
}

bool updateManifest(const std::filesystem::path& folder, const std::vector<BackupRecord>& records) {
    const auto path = folder / kManifestName;
    // When the read gives no value, as before the first run, the merge starts from an empty list.
    std::vector<std::string> entries = manifestEntries(detailed::readFileBytes(path).value_or(""));
    for (const BackupRecord& record : records) {
        const std::string start = entryStart(record.host);
        // The search covers entries added earlier in this loop too, so a host that comes twice in
        // the records gets one entry, the later one.
        const auto listed = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.starts_with(start);
        });
        if (listed != entries.end()) {
            *listed = manifestEntry(record);
        } else {
            entries.push_back(manifestEntry(record));
        }
    }
    return detailed::replaceFile(path, manifestOf(entries));
}

BackupFolderLock::BackupFolderLock(const std::filesystem::path& folder)
    : m_descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // flock waits here for another holder. Both a failed open and a failed flock leave the
    // descriptor at -1, so the caller must ask held() before relying on the lock.
    if (held() && ::flock(m_descriptor, LOCK_EX) != 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

BackupFolderLock::~BackupFolderLock() {
    if (held()) {
        ::close(m_descriptor);  // lets go of the lock
    }
}

std::string utcTimeText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The text takes 20 characters and a NUL, which fits while the year has four digits.
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::vector<std::string> backedUpHosts(const std::filesystem::path& folder) {
    std::vector<std::string> hosts;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The strict comparison leaves out a file named just ".txt", whose host would be empty.
        // The manifest's own name does not end in the suffix.
        if (name.size() > kBackupSuffix.size() && name.ends_with(kBackupSuffix) &&
            it->is_regular_file(error)) {
            hosts.push_back(name.substr(0, name.size() - kBackupSuffix.size()));
        }
    }
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

}  // namespace rx5::fleet
