#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A backup folder: one file HOST.txt per device, holding the parameter text that `rx5ctl get`
// keeps in Setting.txt, and manifest.json, which lists each host with the outcome of its latest
// run. The files hold the devices' passwords: the folder is the user's only (0700), each file
// too (0600).
namespace rx5::fleet {

inline constexpr std::string_view kManifestName = "manifest.json";
inline constexpr std::string_view kBackupSuffix = ".txt";

// Makes the folder (and the folders above it) with mode 0700, or takes an existing one to
// 0700. The problem, or nothing.
std::optional<std::string> prepareBackupFolder(const std::filesystem::path& folder);

// HOST.txt.
std::string backupFileName(std::string_view host);

// One host of a run, as the manifest lists it.
struct BackupRecord {
    std::string host;
    bool saved = false;    // read now and written
    std::string result;    // "Reception Successful", or why the read failed
    std::string time;      // when the host was read, ISO 8601 in UTC
    bool hasFile = false;  // the host has a backup file: this run's, or one a failed read kept
    std::uintmax_t size = 0;
    std::string sha256;
};

// Writes `bytes` as the host's backup: a new file (0600) beside the old one, renamed over it,
// so that a failure leaves the old file as it was. Fills the record's file, size and SHA-256.
bool saveBackup(const std::filesystem::path& folder, std::string_view bytes, BackupRecord& record);
// Fills the record's file, size and SHA-256 from the backup the host already has, if any.
void describeKeptBackup(const std::filesystem::path& folder, BackupRecord& record);

// {"hosts": [{"host", "result", "time", "file", "size", "sha256"}, ...]} in the records' order,
// one host a line; a host without a file has null for file, size and sha256.
std::string manifestText(const std::vector<BackupRecord>& records);
// Writes manifest.json as a new file renamed into place: the hosts it listed keep their place
// (those of this run with their new records, the others as they were), and this run's other
// hosts follow in the records' order. So runs over parts of a fleet add up, and so do runs
// into one folder at the same time from several processes, which take turns through
// BackupFolderLock.
bool updateManifest(const std::filesystem::path& folder, const std::vector<BackupRecord>& records);

// Held while a run changes what the folder lists (the manifest, a commit): an exclusive flock on
// the folder itself, so that backups from several processes at once never lose each other's
// entries. Waits for another holder to let go.
class BackupFolderLock final {
public:
    explicit BackupFolderLock(const std::filesystem::path& folder);
    ~BackupFolderLock();
    BackupFolderLock(const BackupFolderLock&) = delete;
    BackupFolderLock& operator=(const BackupFolderLock&) = delete;

    bool held() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

// "2026-12-16T08:30:05Z".
std::string utcTimeText(std::chrono::system_clock::time_point time);

// The hosts of a folder's backup files (the names of its *.txt files without ".txt"), sorted.
std::vector<std::string> backedUpHosts(const std::filesystem::path& folder);

}  // namespace rx5::fleet
