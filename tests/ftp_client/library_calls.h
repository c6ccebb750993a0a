#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "OvFtpClientS.h"

namespace rx5::test {

// A server the library tests talk to: pyftpdlib or the simulated device.
struct FtpPeer {
    std::uint16_t port = 0;
    std::filesystem::path www;  // the server's folder C:/www on disk
    std::string user;
    std::string password;
};

// The arguments of a transfer call besides the peer and the paths.
struct CallOptions {
    std::string host = "127.0.0.1";
    int binary = 1;
    int passive = 1;
    int mode = 0;
};

inline int upload(const FtpPeer& peer, const std::string& local, const std::string& remote,
                  const CallOptions& options = {}) {
    return OvFtpClient_SendD(options.host.c_str(), peer.user.c_str(), peer.password.c_str(),
                             peer.port, options.binary, local.c_str(), remote.c_str(),
                             options.passive, options.mode);
}

inline int download(const FtpPeer& peer, const std::string& remote, const std::string& local,
                    const CallOptions& options = {}) {
    return OvFtpClient_GetD(options.host.c_str(), peer.user.c_str(), peer.password.c_str(),
                            peer.port, options.binary, remote.c_str(), local.c_str(),
                            options.passive, options.mode);
}

struct Progress {
    int totalBlocks = -1;
    int blocksDone = -1;
    bool operator==(const Progress&) const = default;
};

inline Progress progressOf(const std::string& host) {
    Progress progress;
    OvFtpClient_GetStatus(host.c_str(), &progress.totalBlocks, &progress.blocksDone);
    return progress;
}

}  // namespace rx5::test
