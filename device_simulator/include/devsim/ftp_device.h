#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devsim/io_loop.h"

namespace devsim {

// Ways a misbehaving device answers. Each switch acts from the next command or block on.
struct FtpFaults {
    bool refuseLogin = false;  // every PASS is answered "530", whatever the password
    // A data connection is closed once this many bytes went through it (RETR: sent, STOR:
    // received), and the transfer is answered "426".
    std::optional<std::size_t> dropDataAfter{};
    std::chrono::milliseconds replyDelay{0};  // pause before every reply
    // Pause before every 1024-byte block of a data connection; a slow device also gets small
    // socket buffers, so that a client really moves at its pace.
    std::chrono::milliseconds blockDelay{0};
    // While set, data connections move nothing (the client fills its buffers and waits); they go
    // on once it is cleared.
    bool holdData = false;
    // A device slow to end a session: it takes a QUIT (records and answers it) after this pause.
    std::chrono::milliseconds quitDelay{0};
};

enum class FtpListFormat { Unix, Dos };

struct FtpDeviceOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 0;  // 0 picks a free port; see FtpDevice::port()
    std::string user = "vyx-user";
    std::string password = "qmr-tulvex";
    // The device's disk: its folder C:/www is <root>/C:/www, created when missing.
    std::filesystem::path root;
    FtpListFormat listFormat = FtpListFormat::Unix;
    // Names that differ only in letter case find the same file, as on a FAT disk.
    bool caseInsensitiveNames = false;
    FtpFaults faults{};
    // Called with every command line as the device takes it, on a thread of the server's loop.
    std::function<void(const std::string&)> onCommand{};
};

// The FTP side of a simulated RX-5: USER, PASS, PWD, CWD, TYPE (A or I), PORT, PASV, LIST, STOR,
// RETR and QUIT over connections served on an event loop. Paths are the device's: the
// login starts in "/", and C:/www names the folder <root>/C:/www. PORT is taken only for
// loopback addresses. Type A stores CRLF as LF and sends LF as CRLF.
class FtpDevice final {
public:
    // A server on a loop of its own.
    explicit FtpDevice(FtpDeviceOptions options);
    // A server on `loop`. It may be destroyed while the loop runs (a connect is refused from
    // then on, and its sessions are cut soon after) or once the loop is stopped, but before the
    // loop is destroyed.
    FtpDevice(IoLoop& loop, FtpDeviceOptions options);
    ~FtpDevice();
    FtpDevice(const FtpDevice&) = delete;
    FtpDevice& operator=(const FtpDevice&) = delete;

    // The port the device listens on; 0 when it could not listen (errorText() says why).
    std::uint16_t port() const;
    std::string errorText() const;
    // The folder on disk that is the device's C:/www.
    std::filesystem::path wwwFolder() const;

    // Thread-safe: takes effect from the next command or block.
    void setFaults(const FtpFaults& faults);
    // Every command line received, without its CR LF, oldest first.
    std::vector<std::string> commands() const;

private:
    struct Impl;
    std::unique_ptr<IoLoop> m_ownLoop;  // made by the first constructor only; outlives m_impl
    std::shared_ptr<Impl> m_impl;       // shared with its sessions, which may end after it
};

}  // namespace devsim
