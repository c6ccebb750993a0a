#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devsim/ftp_device.h"
#include "tests/ftp_client/library_calls.h"
#include "tests/support/temp_folder.h"

namespace rx5::test {

// What every suite of the exported calls holds: the simulated device, a local folder, and a
// private folder for the library's temporary copies; made once per suite. Each test uses file
// names of its own and leaves no transfer running.
class LibraryTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_cache = std::make_unique<PrivateCacheHome>();
        s_local = std::make_unique<TempFolder>();
        s_deviceRoot = std::make_unique<TempFolder>();
        s_device = std::make_unique<devsim::FtpDevice>(
            devsim::FtpDeviceOptions{.root = s_deviceRoot->path()});
    }
    static void TearDownTestSuite() {
        s_device.reset();
        s_deviceRoot.reset();
        s_local.reset();
        s_cache.reset();
    }
    void SetUp() override { ASSERT_NE(s_device->port(), 0) << s_device->errorText(); }
    // The status entry is free again after every test.
    void TearDown() override { EXPECT_EQ(progressOf("127.0.0.1"), (Progress{0, 0})); }

    static FtpPeer device() {
        return {s_device->port(), s_device->wwwFolder(), "vyx-user", "qmr-tulvex"};
    }
    static std::string local(const std::string& name) { return (s_local->path() / name).string(); }

    static inline std::unique_ptr<PrivateCacheHome> s_cache;
    static inline std::unique_ptr<TempFolder> s_local;
    static inline std::unique_ptr<TempFolder> s_deviceRoot;
    static inline std::unique_ptr<devsim::FtpDevice> s_device;
};

}  // namespace rx5::test
