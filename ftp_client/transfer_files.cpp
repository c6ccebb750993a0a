/*
 * Handles the local side of transfers: opening and reading files, and collecting a download apart
 * from its destination until publish puts it there. Publishing prefers to rename a nameless file
 * made in the destination's folder over the local file, and otherwise copies the bytes into it.
 * Where no nameless file can be made, a named temporary file in a private cache folder is set up
 * instead.
 */
#include "transfer_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace ovftp {

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;

UniqueFd openFile(const std::string& path, int flags) {
    int fd = -1;
    do {
        // The mode counts only when O_CREAT makes the file, and the umask trims it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

// Copies from the current position of `from` to its end.
bool copyAll(int from, int to) {
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Only a read of 0, the end of the file, is success.
            return got == 0;
        }
        if (!writeAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

std::optional<std::filesystem::path> homeFolder() {
    // A relative HOME would depend on the working directory, so the password database is asked
    // instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return std::nullopt;
    }
    return found->pw_dir;
}

// Created 0700 when missing; an existing one must be a real folder of this user, and loses
// any group or other permission.
bool makePrivate(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    // lstat does not follow links, so a symbolic link under this name is refused even if it leads
    // to a folder.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    // A folder of mode 0755 leaves 055 under the mask and is set to 0700; one of 0700 is left
    // alone.
    return (status.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

std::optional<std::filesystem::path> privateFolder() {
    std::filesystem::path cache;
    if (const char* configured = std::getenv("XDG_CACHE_HOME");
        configured != nullptr && configured[0] == '/') {
        cache = configured;
    } else if (const auto home = homeFolder()) {
        cache = *home / ".cache";
    } else {
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    const std::filesystem::path folder = cache / "OvFtpClientS";
    if (ec || !makePrivate(folder)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing counts as failure, or the loop might never end.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::filesystem::path> programFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return program.parent_path();
}

TemporaryFile::TemporaryFile() {
    const auto folder = privateFolder();
    if (!folder) {
        return;
    }
    // Threads running at the same time have different ids, so their files do not collide. One
    // thread may hold only one such file at a time, since a second would unlink the first.
    m_path = *folder / std::to_string(::syscall(SYS_gettid));
    // A leftover of a program that ended during a transfer may carry the name.
    ::unlink(m_path.c_str());
    m_fd =
        UniqueFd(::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

TemporaryFile::~TemporaryFile() {
    if (m_fd.valid()) {
        ::unlink(m_path.c_str());
    }
}

bool TemporaryFile::append(std::string_view bytes) const {
    return writeAll(m_fd.get(), bytes);
}

bool canOpenForReading(const std::string& path) {
    const UniqueFd file = openFile(path, O_RDONLY);
    struct stat status {};
    // A folder can be opened read-only too, so the open alone does not settle it.
    return file.valid() && ::fstat(file.get(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool canOpenForWriting(const std::string& path) {
    // Without O_TRUNC existing content stays as it is, but a missing file is created empty and
    // remains.
    return openFile(path, O_WRONLY | O_CREAT).valid();
}

UniqueFd openRegularFile(const std::string& path, std::uint64_t& size) {
    UniqueFd file = openFile(path, O_RDONLY);
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    // Set only on success; on failure the caller's value is untouched.
    size = static_cast<std::uint64_t>(status.st_size);
    return file;
}

bool readFully(int fd, std::span<char> buffer, std::uint64_t offset) {
    while (!buffer.empty()) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The end of the file before the buffer is full is a failure, as when the file has shrunk.
        if (got <= 0) {
            return false;
        }
        buffer = buffer.subspan(static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

DownloadTarget::DownloadTarget(const std::string& localPath) {
    std::error_code ec;
    // Links are resolved so that the later rename replaces the file itself and not a link to it. A
    // path that does not exist yet fails here and is only made absolute.
    m_local = std::filesystem::canonical(localPath, ec);
    if (ec) {
        m_local = std::filesystem::absolute(localPath, ec);
    }
    // Being in the same folder keeps the file on one filesystem, which link and rename need. It
    // vanishes on close if it never gets a name.
    m_beside = UniqueFd(
        ::open(m_local.parent_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!m_beside.valid()) {
        m_copy.emplace();
    }
}

bool DownloadTarget::write(std::string_view bytes) const {
    return writeAll(descriptor(), bytes);
}

bool DownloadTarget::keepFirst(std::uint64_t size) const {
    const int fd = descriptor();
    // ftruncate does not move the file position. After cutting 100 bytes to 60, a write without
    // the seek would land at 100 and leave zeros from 60 to 99.
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
           ::lseek(fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
}

bool DownloadTarget::publish() const {
    return (m_beside.valid() && moveIntoPlace()) || copyOver();
}

bool DownloadTarget::moveIntoPlace() const {
    struct stat local {};
    struct stat written {};
    // A rename puts a new file under the name, which would detach other hard links and change the
    // owner, so such files are left to copyOver. So is a local file that does not exist.
    if (::stat(m_local.c_str(), &local) != 0 || !S_ISREG(local.st_mode) || local.st_nlink != 1 ||
        local.st_uid != ::geteuid() || ::fstat(m_beside.get(), &written) != 0) {
        return false;
    }
    // The group goes first, because changing it can clear the set-id bits that fchmod then
    // restores.
    if ((written.st_gid != local.st_gid &&
         ::fchown(m_beside.get(), static_cast<uid_t>(-1), local.st_gid) != 0) ||
        ::fchmod(m_beside.get(), local.st_mode & 07777) != 0) {
        return false;
    }
    // Named for a moment beside the local file, then renamed over it in one step.
    const std::filesystem::path named =
        m_local.parent_path() /
        ("." + m_local.filename().string() + "." + std::to_string(::syscall(SYS_gettid)) + ".part");
    // Following this link gives the nameless file a name without the privilege that linking by
    // bare descriptor can require.
    const std::string self = "/proc/self/fd/" + std::to_string(m_beside.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return false;
    }
    if (::rename(named.c_str(), m_local.c_str()) != 0) {
        ::unlink(named.c_str());
        // The descriptor still holds the bytes, so publish can go on to copyOver.
        return false;
    }
    return true;
}

bool DownloadTarget::copyOver() const {
    const int from = descriptor();
    // Writing into the existing file keeps its owner, mode and hard links.
    const UniqueFd to = openFile(m_local.string(), O_WRONLY | O_CREAT | O_TRUNC);
    // The writes left the position at the end, so the copy must first go back to the start.
    return to.valid() && ::lseek(from, 0, SEEK_SET) == 0 && copyAll(from, to.get());
}

}  // namespace ovftp
