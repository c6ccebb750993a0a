#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace ovftp {

// Writes every byte to the file at its position; false on an error.
bool writeAll(int fd, std::string_view bytes);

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
    int descriptor() const { return m_fd.get(); }
    // Writes the bytes at the end of the file.
    bool append(std::string_view bytes) const;

private:
    std::filesystem::path m_path;
    UniqueFd m_fd;
};

// An existing file that can be opened for reading (a folder cannot).
bool canOpenForReading(const std::string& path);
// A file that can be opened for writing, created when missing and left as it is otherwise.
bool canOpenForWriting(const std::string& path);

// The file opened for reading when it is a regular file, whose size is known before it is
// read; invalid otherwise. `size` receives its size.
UniqueFd openRegularFile(const std::string& path, std::uint64_t& size);
// Reads the file from the offset until the buffer is full; false on an error or an early end.
bool readFully(int fd, std::span<char> buffer, std::uint64_t offset);

// Where a download is written until it is complete, so that the local file keeps what it held
// when the download fails: an unnamed file beside the local file, which then takes the local
// file's place, or, where none can be made there, the temporary copy, which is then copied over
// the local file. Either way nothing is held in memory.
class DownloadTarget final {
public:
    // The local file must exist (the download's local check creates it).
    explicit DownloadTarget(const std::string& localPath);

    bool valid() const { return m_beside.valid() || (m_copy && m_copy->valid()); }
    // Writes the bytes after those written before.
    bool write(std::string_view bytes) const;
    // Where bytes may also be put directly, after those written before.
    int descriptor() const { return m_beside.valid() ? m_beside.get() : m_copy->descriptor(); }
    // Keeps the first `size` bytes written and drops the rest.
    bool keepFirst(std::uint64_t size) const;
    // The local file's content becomes what was written. The file beside takes the local file's
    // place only where that changes nothing else of it (a regular file of this user with one
    // name, whose mode and group the new one gets); else the content is copied over it.
    bool publish() const;

private:
    bool moveIntoPlace() const;
    bool copyOver() const;

    std::filesystem::path m_local;  // the local file, symbolic links followed
    UniqueFd m_beside;
    std::optional<TemporaryFile> m_copy;
};

}  // namespace ovftp
