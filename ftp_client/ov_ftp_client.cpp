// The four exported calls of OvFtpClientS.
#include "OvFtpClientS.h"

#include "ftp_transfer.h"
#include "status_table.h"

// Thin C entry points over the transfer code. The two transfer calls pack their arguments into one
// request and return the int of runTransfer, while the status and cancel calls reach a running
// transfer through the shared status table, by host text.
int OvFtpClient_SendD(const char* host, const char* user, const char* password, unsigned short port,
                      int binary, const char* localPath, const char* remotePath, int passive,
                      int conversionMode) {
    return ovftp::runTransfer(
        ovftp::Direction::Upload,
        {host, user, password, port, binary, localPath, remotePath, passive, conversionMode});
}

int OvFtpClient_GetD(const char* host, const char* user, const char* password, unsigned short port,
                     int binary, const char* remotePath, const char* localPath, int passive,
                     int conversionMode) {
    // The request lists the local path first in both directions, while this call takes the remote
    // path first.
    return ovftp::runTransfer(
        ovftp::Direction::Download,
        {host, user, password, port, binary, localPath, remotePath, passive, conversionMode});
}

void OvFtpClient_GetStatus(const char* host, int* totalBlocks, int* blocksDone) {
    int total = 0;
    int done = 0;
    // A null host reads as 0 and 0, like one without a transfer.
    if (host != nullptr) {
        ovftp::statusTable().status(host, total, done);
    }
    if (totalBlocks != nullptr) {
        *totalBlocks = total;
    }
    if (blocksDone != nullptr) {
        *blocksDone = done;
    }
}

void OvFtpClient_Cancel(const char* host) {
    if (host != nullptr) {
        ovftp::statusTable().cancel(host);
    }
}
