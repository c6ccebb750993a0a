#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/child_process.h"

namespace rx5::test {

struct PyftpdlibOptions {
    std::filesystem::path root;  // the login's home; tests put the folder "C:/www" in it
    std::string user = "rx5-user";
    std::string password = "rx5-pass";
    int readLimit = 0;   // bytes per second the server receives, 0 = unlimited
    int writeLimit = 0;  // bytes per second the server sends, 0 = unlimited
};

// Debian's python3-pyftpdlib on 127.0.0.1 and a port the system chose, started with
// /usr/bin/python3 and waited for until it accepts; stopped with the object.
class PyftpdlibServer final {
public:
    explicit PyftpdlibServer(const PyftpdlibOptions& options);

    // 0 when the server did not start; error() says why.
    std::uint16_t port() const { return m_port; }
    const std::string& error() const { return m_error; }

private:
    ChildProcess m_process;
    std::uint16_t m_port = 0;
    std::string m_error;
};

}  // namespace rx5::test
