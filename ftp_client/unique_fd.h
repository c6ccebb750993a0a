/*
 * Passes one descriptor from holder to holder by move, with -1 marking an empty object, so only
 * the last holder closes it.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace ovftp {

// An owned file or socket descriptor, closed with the object.
class UniqueFd final {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // Without this check, a self-move would close the descriptor and leave -1.
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The caller must now close the returned descriptor; the destructor here does nothing.
    int release() { return std::exchange(m_fd, -1); }
    void reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
            // Keeps a later reset from closing a number the system has since reused.
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

}  // namespace ovftp
