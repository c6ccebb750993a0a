#pragma once

// OvFtpClientS: moves one file per call between the local disk and an FTP server, in blocks of
// 1024 bytes, with progress and cancel for other threads and, for text transfers, conversion
// between Shift_JIS (local) and ISO-2022-JP or EUC-JP (server).
//
// Texts are zero-terminated 8-bit strings in code page 932 (Shift_JIS); every limit counts
// bytes. The library copies what it needs and keeps nothing of the caller's. Each call runs on
// the calling thread; several threads may transfer at once as long as their host texts differ.
// Every transfer call makes the program's own folder the current directory (it is not put back),
// so relative local paths are found there. Backslashes in both paths are used as slashes, except
// where a backslash is the second byte of a two-byte character.
//
// Conversion modes (the content is converted with ASCII transfers only):
//   0  content and remote name unchanged
//   1  content Shift_JIS to ISO-2022-JP
//   2  content Shift_JIS to EUC-JP; on upload the remote name also goes to EUC-JP
//   3  content ISO-2022-JP to Shift_JIS
//   4  content EUC-JP to Shift_JIS; on download the remote name goes to EUC-JP
// Upload converts the data before it is sent, download after it was received.
//
// File data moves through fixed buffers, whatever the file's size. An upload whose content goes
// as it is (binary, or ASCII in mode 0) reads a regular local file while it sends it, so the
// file must not change meanwhile; any other upload sends a temporary copy made first in the
// user's private folder (converted by the mode). A download is received beside the local file
// (or in that private folder) and takes the local file's content once it has ended.
//
// Time limits: connecting 15 s; each reply of the server 30 s, however it sends; each wait of the
// data connection (connecting, or moving the next bytes) 30 s. A reply line over 4 KiB, a reply
// over 64 KiB or a listing over 8 MiB fails the call like a reply that never came. Data
// connections go to the control connection's peer, whatever address a 227 reply names.

#ifdef __cplusplus
// Result codes of OvFtpClient_SendD and OvFtpClient_GetD (C callers use the numbers).
namespace ovftp {
// The transfer ended: every block moved, or it stopped at a cancel request.
inline constexpr int kOk = 0;
// An argument was rejected (the checks are listed at OvFtpClient_SendD); nothing was sent.
inline constexpr int kBadArgument = -1;
// The connection or the login failed.
inline constexpr int kConnectFailed = -2;
// The local file could not be opened (upload: for reading; download: for writing), could not be
// read to its end during an upload, or could not be written after a download.
inline constexpr int kLocalFileFailed = -3;
// The remote folder could not be entered (upload), the remote file is not in its folder's
// listing or is listed with more than 4294967295 blocks (download), or opening, reading, writing
// or closing the remote file failed.
inline constexpr int kRemoteFailed = -4;
// The temporary copy could not be made (the copy failed, or the file is empty in ASCII), or a
// download found no place to receive the file before it replaces the local file's content.
inline constexpr int kTemporaryCopyFailed = -5;
// The calling thread's transfer record could not be created (out of memory).
inline constexpr int kNoTransferState = -6;
// A transfer with the same host text is already running.
inline constexpr int kHostBusy = -7;
// No status entry was free (100 transfers running).
inline constexpr int kNoStatusEntry = -8;
}  // namespace ovftp

extern "C" {
#endif

#define OVFTPCLIENTS_EXPORT __attribute__((visibility("default")))

// Uploads localPath to remotePath on the server.
//   host        server name or dotted address, as the status calls will name the transfer
//   user        login name; password may be empty and is sent as given
//   port        server port; 0 means 21
//   binary      0 = ASCII transfer type (line ends as the server's, content converted by
//               conversionMode), 1 = binary
//   localPath   the file to send; an empty file fails with -5 in ASCII
//   remotePath  where to store it; its folder (the part before the last slash) must exist
//   passive     0 = active mode (PORT), 1 = passive mode (PASV)
// Result: kOk or a negative code named above. Rejected with kBadArgument before anything is
// sent: an empty host, user or path; binary not 0 or 1; a mode outside 0 to 4; passive not 0 or
// 1 (upload only); a host of 64 bytes or more, a user of more than 255, a password of more than
// 31, a path of more than 260 (also after the remote name's conversion to EUC-JP).
OVFTPCLIENTS_EXPORT int OvFtpClient_SendD(const char* host, const char* user, const char* password,
                                          unsigned short port, int binary, const char* localPath,
                                          const char* remotePath, int passive, int conversionMode);

// Downloads remotePath from the server to localPath (created, or its content replaced once the
// download has ended; a download that fails leaves the local file as it was). The
// remote file is found in its folder's listing ignoring letter case, which gives its size, and
// is then fetched under the path as given, up to that size or until the server ends the data
// connection, whichever comes first. Arguments as for OvFtpClient_SendD, except that
// passive is any nonzero value for passive mode. An empty remote file fails with -5 in ASCII,
// after the local file was written empty.
OVFTPCLIENTS_EXPORT int OvFtpClient_GetD(const char* host, const char* user, const char* password,
                                         unsigned short port, int binary, const char* remotePath,
                                         const char* localPath, int passive, int conversionMode);

// The progress of the running transfer for the host text: the number of 1024-byte blocks and
// how many have moved. An upload's block has moved once the server has acknowledged its bytes
// (not when it was handed to the system, whose buffers may hold the whole file at once); the
// count grows while the call waits for the server to take the rest, and reaches the total before
// a complete upload returns. Both are 0 when no transfer for the host runs, and before its first
// block. Callable from any thread.
OVFTPCLIENTS_EXPORT void OvFtpClient_GetStatus(const char* host, int* totalBlocks, int* blocksDone);

// Asks the running transfer for the host text to stop; it stops before its next block and
// returns 0. Does nothing when no transfer for the host runs. Callable from any thread.
OVFTPCLIENTS_EXPORT void OvFtpClient_Cancel(const char* host);

#ifdef __cplusplus
}
#endif
