#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace ovftp {

// The folder of the running program's executable; the transfer calls make it the current
// directory, so relative local paths are found there.
std::optional<std::filesystem::path> programFolder();

// The temporary copy of one transfer, created exclusively (mode 0600) in the user's private
// folder $XDG_CACHE_HOME/OvFtpClientS, else ~/.cache/OvFtpClientS (mode 0700). An installed
// program's own folder is not writable on Linux, hence the per-user folder. Named by the
// calling thread's kernel id, unique among running threads of every process; deleted with the
// object.
class TemporaryFile final {
public:
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return m_fd.valid(); }
    const std::filesystem::path& path() const { return m_path; }
    // Writes the bytes at the end of the file.
    bool append(std::string_view bytes) const;
    // Appends the whole content of the file.
    bool appendFile(const std::string& source) const;

private:
    std::filesystem::path m_path;
    UniqueFd m_fd;
};

// An existing file that can be opened for reading (a folder cannot).
bool canOpenForReading(const std::string& path);
// A file that can be opened for writing, created when missing and left as it is otherwise.
bool canOpenForWriting(const std::string& path);

// The whole content of the file; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);
// Replaces the file's content (creating the file when missing).
bool writeWholeFile(const std::string& path, std::string_view bytes);
// Replaces the target's content with the source's.
bool copyFileOver(const std::string& source, const std::string& target);

}  // namespace ovftp
