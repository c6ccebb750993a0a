#include "settings_utility/discovery/address_check.h"

#include <gtest/gtest.h>

namespace {

using rx5::discovery::CheckIpAndMask;

TEST(CheckIpAndMask, AcceptsOnlyUsableHostAddresses) {
    struct Case {
        const char* ip;
        const char* mask;
        bool usable;
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", true},
        {"192.168.1.0", "255.255.255.0", false},    // host part all zeros
        {"192.168.1.255", "255.255.255.0", false},  // host part all ones
        {"192.168.1.10", "255.255.255.255", false},
        {"192.168.1.10", "0.0.0.0", false},
        {"0.0.0.0", "255.255.255.0", false},
        {"0.0.0.5", "255.255.255.0", true},  // a first number 0 is allowed
        {"10.1.0.1", "255.0.255.0", true},   // the mask need not be contiguous
        {"10.0.5.0", "255.0.255.0", false},  // the host bits lie in the holes, and are all zeros
        {"256.1.1.1", "255.255.255.0", false},
        {"10.1.1.1", "255.255.256.0", false},
        {"10.1.1.1", "255.255.255.128", true},
        {"10.1.1.127", "255.255.255.128", false},
        {"10.1.1", "255.255.255.0", false},
        {"10.1.1.1.1", "255.255.255.0", false},
        {"10.1.1.x", "255.255.255.0", false},
        {"99999999999999999999.1.1.1", "255.255.255.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckIpAndMask(c.ip, c.mask), c.usable) << c.ip << " / " << c.mask;
    }
}

}  // namespace
