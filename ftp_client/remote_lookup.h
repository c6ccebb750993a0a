#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ftp_session.h"

namespace ovftp {

// The size of the remote file as its folder's listing gives it; nullopt when it is not there.
// The folder is the path up to its last slash or colon; names are compared ignoring the case of
// ASCII letters, over at most 261 bytes. The server is left in the directory it stood in.
std::optional<std::uint64_t> lookUpRemoteFile(FtpSession& session, const std::string& remotePath);

}  // namespace ovftp
