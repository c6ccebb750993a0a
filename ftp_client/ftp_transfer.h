#pragma once

#include <cstdint>

#include "ftp_session.h"

namespace ovftp {

enum class Direction { Upload, Download };

// The arguments of OvFtpClient_SendD and OvFtpClient_GetD as the caller passed them.
struct TransferRequest {
    const char* host;
    const char* user;
    const char* password;
    std::uint16_t port;
    int binary;
    const char* localPath;
    const char* remotePath;
    int passive;
    int conversionMode;
};

// One upload or download on the calling thread, every wait of its FTP session bounded by the
// timeouts; a result code of OvFtpClientS.h.
int runTransfer(Direction direction, const TransferRequest& request,
                const FtpTimeouts& timeouts = {});

}  // namespace ovftp
