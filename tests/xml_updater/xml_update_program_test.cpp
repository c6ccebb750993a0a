// rx5ctl xml-update as a user runs it, against rx5-devsim started as a process, with the
// update's real waits.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "rx5ctl/xml_update_command.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;

// One simulated device at 127.0.0.73 with its HTTP and FTP ports, restarting in half a second.
class SimulatedDeviceProcess {
public:
    // The HTTP port is passed as 0, so a test can't know it beforehand; both port numbers are read
    // back from what the started program prints.
    explicit SimulatedDeviceProcess(const std::filesystem::path& disks)
        : m_process(RX5_DEVSIM_PATH, {"--udp-port", "0", "--devices", "1", "--first-ip",
                                      "127.0.0.73", "--http-port", "0", "--restart-time", "0.5",
                                      "--disk-folder", disks.string(), "--duration", "100"}) {
        std::smatch match;
        // The two port lines may come in any order among the first four. A line that doesn't
        // arrive within 10 seconds counts as empty and matches nothing, which leaves its port
        // empty.
        for (int line = 0; line < 4; ++line) {
            const std::string text = m_process.readLine(10s).value_or("");
            if (std::regex_match(text, match,
                                 std::regex("rx5-devsim: listening on http port (\\d+)"))) {
                // The match only points into text, which ends with this pass of the loop, so the
                // port is copied out here.
                m_httpPort = match[1].str();
            } else if (std::regex_match(text, match,
                                        std::regex("rx5-devsim: ftp port (\\d+), disks in .*"))) {
                m_ftpPort = match[1].str();
            }
        }
    }
    // Must hold before the ports are used, as a port that was not announced would go to the
    // command as an empty argument.
    bool ready() const { return !m_httpPort.empty() && !m_ftpPort.empty(); }
    const std::string& httpPort() const { return m_httpPort; }
    const std::string& ftpPort() const { return m_ftpPort; }

private:
    ChildProcess m_process;
    std::string m_httpPort;
    std::string m_ftpPort;
};

// How many counts appear depends on how long a restart takes, so they are cut out before
// comparing. "Restarting ....\nRestarting(1)\nRestarting(2)\nProcessing(3)\n" becomes "Restarting
// ....\nProcessing(3)\n"; the dotted line has no number in parentheses and stays.
std::string withoutCounting(const std::string& lines) {
    return std::regex_replace(lines, std::regex("Restarting\\(\\d+\\)\n"), "");
}

TEST(XmlUpdateProgram, PutsTheFileOnTheDeviceAndPrintsEachStatus) {
    // Declared before the device so that it outlives it: the device's disks lie in this folder.
    TempFolder folder;
    SimulatedDeviceProcess device(folder.path() / "disks");
    ASSERT_TRUE(device.ready());
    const auto file = folder.path() / "panel.xml";
    writeFile(file, "<?xml version=\"1.0\"?>\n<panel/>\n");

    // The password goes through the environment, since the command line refuses --password. The
    // cache is kept inside the test's folder, and the offscreen platform needs no display.
    const auto run = [&](const std::string& password, const std::filesystem::path& xml) {
        return runProgram(
            RX5CTL_PATH,
            {"xml-update", "--host", "127.0.0.73", "--login-id", "vyx-user", "--http-port",
             device.httpPort(), "--ftp-port", device.ftpPort(), xml.string()},
            {"RX5_PASSWORD=" + password, "QT_QPA_PLATFORM=offscreen",
             "XDG_CACHE_HOME=" + folder.path().string()},
            60s);
    };
    const ProgramRun done = run("qmr-tulvex", file);
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    // The device restarts twice, before the upload at Processing(4) and again after the closing
    // steps; no Processing(5) is expected between them.
    EXPECT_EQ(withoutCounting(done.out),
              "Processing(0)\nProcessing(1)\nProcessing(2)\nRestarting ....\nProcessing(3)\n"
              "Processing(4)\nProcessing(6)\nProcessing(7)\nRestarting ....\nUpdate completed.\n");
    // Looks at the unfiltered output: after at least one of the restarts the count must begin at 1
    // and reach 2. Higher counts are left open.
    EXPECT_NE(done.out.find("Restarting ....\nRestarting(1)\nRestarting(2)\n"), std::string::npos)
        << done.out;
    // Statuses go to standard output and messages to standard error; the closing message appears
    // on both.
    EXPECT_EQ(done.err, "Update completed.\n");
    EXPECT_EQ(readFile(folder.path() / "disks" / "00-80-92-00-00-01" / "C:" / "www" / "panel.xml"),
              "<?xml version=\"1.0\"?>\n<panel/>\n");

    // A refused login ends the run at the first step, so neither a restart nor an upload status
    // follows.
    const ProgramRun refused = run("guess", file);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "Processing(0)\nLogin Password Error!!\nUpdate Failure.\n");
    EXPECT_EQ(refused.err, "Login Password Error!!\nUpdate Failure.\n");

    const auto notXml = folder.path() / "notes.xml";
    writeFile(notXml, "notes\n");
    // The password is right here, so only the file can fail. The empty output shows that it is
    // checked before the first status.
    const ProgramRun wrongFile = run("qmr-tulvex", notXml);
    EXPECT_EQ(wrongFile.exitStatus, 1);
    EXPECT_EQ(wrongFile.out, "");
    EXPECT_EQ(wrongFile.err, "XML File Format Error.\n");
}

TEST(XmlUpdateProgram, CommandLine) {
    const auto parsed = ctl::parseXmlUpdate({"xml-update", "--host", "10.0.0.5", "--login-id",
                                             "admin", "--password-file", "/tmp/pw", "--http-port",
                                             "8080", "--ftp-port", "2121", "a.xml"});
    const auto& command = std::get<ctl::XmlUpdateCommand>(parsed);
    EXPECT_EQ(command.host, "10.0.0.5");
    EXPECT_EQ(command.loginId, "admin");
    EXPECT_EQ(command.passwordFile, "/tmp/pw");
    EXPECT_EQ(command.httpPort, 8080);
    EXPECT_EQ(command.ftpPort, 2121);
    EXPECT_EQ(command.file, "a.xml");
    // The file may also stand before the options. A missing login ID becomes an empty string,
    // while a missing password file stays unset.
    const auto defaults = std::get<ctl::XmlUpdateCommand>(
        ctl::parseXmlUpdate({"xml-update", "a.xml", "--host", "h"}));
    EXPECT_EQ(defaults.httpPort, 80);
    EXPECT_EQ(defaults.ftpPort, 21);
    EXPECT_EQ(defaults.loginId, "");
    EXPECT_FALSE(defaults.passwordFile);

    // Each case pairs arguments with a piece of the expected message. Ports 0 and 65536 lie just
    // outside the valid range 1 to 65535.
    const std::pair<std::vector<std::string>, const char*> usageErrors[] = {
        {{"xml-update", "a.xml"}, "--host and a FILE"},
        {{"xml-update", "--host", "h"}, "--host and a FILE"},
        {{"xml-update", "--host", "h", "a.xml", "b.xml"}, "one FILE"},
        {{"xml-update", "--host", "h", "--http-port", "0", "a.xml"}, "--http-port"},
        {{"xml-update", "--host", "h", "--ftp-port", "65536", "a.xml"}, "--ftp-port"},
        {{"xml-update", "--host", "h", "--password", "x", "a.xml"}, "never taken"},
        {{"xml-update", "--host"}, "--host needs a value"},
        {{"xml-update", "--host", "h", "--json", "a.xml"}, "unknown option"},
    };
    for (const auto& [arguments, problem] : usageErrors) {
        const auto result = ctl::parseXmlUpdate(arguments);
        const auto* usage = std::get_if<ctl::UsageError>(&result);
        ASSERT_NE(usage, nullptr) << arguments.back();
        EXPECT_NE(usage->message.find(problem), std::string::npos) << usage->message;
    }
    // Wrong usage exits with 2, unlike the 1 of a failed update, and needs no device.
    const ProgramRun usage = runProgram(RX5CTL_PATH, {"xml-update", "a.xml"}, {}, 10s);
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_NE(usage.err.find("rx5ctl xml-update --host HOST"), std::string::npos);
}

}  // namespace
}  // namespace rx5::test
