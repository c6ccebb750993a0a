#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace ovftp::test {

// A private folder under the system's temporary folder, removed with everything in it.
class TempFolder final {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the user's cache folder, where the library keeps its temporary copies, into a private
// folder for the test process; put back by the destructor.
class PrivateCacheHome final {
public:
    PrivateCacheHome();
    ~PrivateCacheHome();
    PrivateCacheHome(const PrivateCacheHome&) = delete;
    PrivateCacheHome& operator=(const PrivateCacheHome&) = delete;

    // Where the library keeps its temporary copies.
    std::filesystem::path copiesFolder() const { return m_folder.path() / "OvFtpClientS"; }

private:
    TempFolder m_folder;
};

struct PyftpdlibOptions {
    std::filesystem::path root;  // the login's home; tests put the folder "C:/www" in it
    std::string user = "rx5-user";
    std::string password = "rx5-pass";
    int readLimit = 0;   // bytes per second the server receives, 0 = unlimited
    int writeLimit = 0;  // bytes per second the server sends, 0 = unlimited
};

// Debian's python3-pyftpdlib on 127.0.0.1 and a port the system chose, started with
// /usr/bin/python3 and waited for until it accepts; killed by the destructor.
class PyftpdlibServer final {
public:
    explicit PyftpdlibServer(PyftpdlibOptions options);
    ~PyftpdlibServer();
    PyftpdlibServer(const PyftpdlibServer&) = delete;
    PyftpdlibServer& operator=(const PyftpdlibServer&) = delete;

    // 0 when the server did not start; error() says why.
    std::uint16_t port() const { return m_port; }
    const std::string& error() const { return m_error; }

private:
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
    std::string m_error;
};

}  // namespace ovftp::test
