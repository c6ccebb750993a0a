#include "fleet/backup_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "fleet/json_text.h"
#include "fleet/sha256.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::fleet {

std::optional<std::string> prepareBackupFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        return "the backup folder '" + folder.string() + "' cannot be made";
    }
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
    record.hasFile = true;
    record.size = bytes.size();
    record.sha256 = sha256Hex(bytes);
    return true;
}

void describeKeptBackup(const std::filesystem::path& folder, BackupRecord& record) {
    const auto bytes = detailed::readFileBytes(folder / backupFileName(record.host));
    record.hasFile = bytes.has_value();
    if (bytes) {
        record.size = bytes->size();
        record.sha256 = sha256Hex(*bytes);
    }
}

std::string manifestText(const std::vector<BackupRecord>& records) {
    std::string text = "{\"hosts\": [";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BackupRecord& record = records[i];
        text += (i == 0 ? "\n  " : ",\n  ");
        text += "{\"host\": " + jsonString(record.host) +
                ", \"result\": " + jsonString(record.result) +
                ", \"time\": " + jsonString(record.time) + ", ";
        if (record.hasFile) {
            text += "\"file\": " + jsonString(backupFileName(record.host)) +
                    ", \"size\": " + std::to_string(record.size) +
                    ", \"sha256\": " + jsonString(record.sha256) + "}";
        } else {
            text += "\"file\": null, \"size\": null, \"sha256\": null}";
        }
    }
    return text + "\n]}\n";
}

bool writeManifest(const std::filesystem::path& folder, const std::vector<BackupRecord>& records) {
    return detailed::replaceFile(folder / kManifestName, manifestText(records));
}

std::string utcTimeText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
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
        if (name.size() > kBackupSuffix.size() && name.ends_with(kBackupSuffix) &&
            it->is_regular_file(error)) {
            hosts.push_back(name.substr(0, name.size() - kBackupSuffix.size()));
        }
    }
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

}  // namespace rx5::fleet
