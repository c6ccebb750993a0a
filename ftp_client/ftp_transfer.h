#pragma once

#include <cstdint>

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

// One upload or download on the calling thread; a result code of OvFtpClientS.h.
int runTransfer(Direction direction, const TransferRequest& request);

}  // namespace ovftp
