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
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool copyAll(int from, int to) {
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!writeAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

std::optional<std::filesystem::path> homeFolder() {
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
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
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

bool TemporaryFile::appendFile(const std::string& source) const {
    const UniqueFd from = openFile(source, O_RDONLY);
    return from.valid() && copyAll(from.get(), m_fd.get());
}

bool canOpenForReading(const std::string& path) {
    const UniqueFd file = openFile(path, O_RDONLY);
    struct stat status {};
    return file.valid() && ::fstat(file.get(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool canOpenForWriting(const std::string& path) {
    return openFile(path, O_WRONLY | O_CREAT).valid();
}

std::optional<std::string> readWholeFile(const std::string& path) {
    const UniqueFd file = openFile(path, O_RDONLY);
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    const UniqueFd file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    return file.valid() && writeAll(file.get(), bytes);
}

bool copyFileOver(const std::string& source, const std::string& target) {
    const UniqueFd from = openFile(source, O_RDONLY);
    const UniqueFd to = openFile(target, O_WRONLY | O_CREAT | O_TRUNC);
    return from.valid() && to.valid() && copyAll(from.get(), to.get());
}

}  // namespace ovftp
