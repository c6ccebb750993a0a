#pragma once

#include <cstdint>

namespace ovftp {

// Result codes of the transfer calls (documented in OvFtpClientS.h).
inline constexpr int kResultOk = 0;
inline constexpr int kResultBadArgument = -1;
inline constexpr int kResultConnectFailed = -2;
inline constexpr int kResultLocalFileFailed = -3;
inline constexpr int kResultRemoteFailed = -4;
inline constexpr int kResultTemporaryCopyFailed = -5;
inline constexpr int kResultNoTransferState = -6;
inline constexpr int kResultHostBusy = -7;
inline constexpr int kResultNoStatusEntry = -8;

enum class Direction { upload, download };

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

// One upload or download on the calling thread; the result code.
int runTransfer(Direction direction, const TransferRequest& request);

}  // namespace ovftp
