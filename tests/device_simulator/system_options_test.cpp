// rx5-devsim's options for the system commands and their FTP server.

#include <gtest/gtest.h>

#include "devsim/devsim_options.h"

namespace {

TEST(SystemOptionsTest, FtpSideAndFaultSwitches) {
    const auto plain = devsim::parseDevsimOptions({});
    ASSERT_TRUE(plain.ok) << plain.error;
    // These checks fix the values that hold when no argument is given, so a changed default shows
    // up here first.
    EXPECT_EQ(plain.options.system.ftpPort, 0);
    EXPECT_TRUE(plain.options.system.root.empty());
    EXPECT_FALSE(plain.options.system.faults.wrongDeviceCode);
    EXPECT_FALSE(plain.options.system.faults.retValue);
    EXPECT_FALSE(plain.options.system.faults.refuseFtp);

    // A value may follow its option as the next argument or be joined with "=", and the call uses
    // both forms.
    const auto result = devsim::parseDevsimOptions({"--ftp-port", "2121", "--disk-folder=/tmp/d",
                                                    "--wrong-device-code", "--system-ret", "-99",
                                                    "--refuse-ftp", "--ftp-block-delay", "0.05"});
    ASSERT_TRUE(result.ok) << result.error;
    const auto& system = result.options.system;
    EXPECT_EQ(system.ftpPort, 2121);
    EXPECT_EQ(system.root, "/tmp/d");
    EXPECT_TRUE(system.faults.wrongDeviceCode);
    EXPECT_EQ(system.faults.retValue, -99);
    EXPECT_TRUE(system.faults.refuseFtp);
    // The argument 0.05 has to come out as a count of 50, a factor of 1000 that catches a delay
    // stored in the wrong unit or cut to zero.
    EXPECT_EQ(system.faults.ftpBlockDelay.count(), 50);
    // Accepted here while 1000 is refused below, as -99 is accepted and -100 refused: the range is
    // -99 to 999, ends included.
    EXPECT_EQ(devsim::parseDevsimOptions({"--system-ret", "999"}).options.system.faults.retValue,
              999);

    // Each row pairs arguments with text the error must contain. A missing value has to name the
    // option, and a plain switch given "=1" is refused as well.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--ftp-port", "65536"}, "65536"},   {{"--ftp-port"}, "--ftp-port"},
        {{"--disk-folder"}, "--disk-folder"}, {{"--system-ret", "-100"}, "-100"},
        {{"--system-ret", "1000"}, "1000"},   {{"--system-ret", "x"}, "\"x\""},
        {{"--refuse-ftp=1"}, "--refuse-ftp"}, {{"--ftp-block-delay", "0"}, "--ftp-block-delay"},
    };
    for (const auto& [args, errorPart] : bad) {
        const auto parsed = devsim::parseDevsimOptions(args);
        EXPECT_FALSE(parsed.ok) << args.front();
        EXPECT_NE(parsed.error.find(errorPart), std::string::npos) << parsed.error;
    }

    const auto usage = devsim::devsimUsage();
    for (const char* option :
         {"--ftp-port", "--disk-folder", "--wrong-device-code", "--system-ret", "--refuse-ftp"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
