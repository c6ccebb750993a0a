#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ftp_session.h"

namespace rx5::test {

// Walks an open session the way the library does on every FTP peer: the login starts in "/",
// "C:/www/" is entered and named "/C:/www", "/" leads back, and a missing folder is refused.
inline void expectFolderCWww(ovftp::FtpSession& session, std::string_view missingFolder) {
    EXPECT_EQ(session.currentDirectory(), "/");
    EXPECT_TRUE(session.changeDirectory("C:/www/"));
    EXPECT_EQ(session.currentDirectory(), "/C:/www");
    EXPECT_TRUE(session.changeDirectory("/"));
    EXPECT_FALSE(session.changeDirectory(missingFolder));
}

// Everything an open RETR brings until the file ends, read in pieces of at most `pieceSize`;
// nullopt when a read fails.
inline std::optional<std::string> readToEnd(ovftp::FtpSession& session,
                                            std::size_t pieceSize = 1024) {
    std::string bytes;
    std::vector<char> piece(pieceSize);
    for (;;) {
        const auto got = session.readSome(piece);
        if (!got) {
            return std::nullopt;
        }
        if (*got == 0) {
            return bytes;
        }
        bytes.append(piece.data(), *got);
    }
}

// Everything an open type I RETR brings until the file ends, moved into the file `fd` in moves
// of at most `most` bytes; false when a move fails.
inline bool moveToEnd(ovftp::FtpSession& session, int fd, std::size_t most) {
    for (;;) {
        const ovftp::MovedBytes moved = session.moveSome(fd, most);
        if (moved.failure != ovftp::MovedBytes::Failure::None) {
            return false;
        }
        if (moved.count == 0) {
            return true;
        }
    }
}

}  // namespace rx5::test
