#pragma once

#include <gtest/gtest.h>

#include <string_view>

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

}  // namespace rx5::test
