// rx5ctl get, put and restart as a user runs them: against simulated RX-5s on loopback, and
// get once against Python's own HTTP server serving a parameter file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

#include "tests/device_simulator/settings_fleet.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;

// Runs rx5ctl as a child process and compares its exit status, its two output streams and the
// files it leaves in RX5UTY_HOME with what a user should see. The fixture owns a temporary home
// folder and one simulated device; run() builds the arguments and the environment, while posts()
// and device() show what reached the device. The home folder lasts for the whole test, so a put
// edits what an earlier get saved there and the order of the runs matters. The two tests outside
// the fixture bring their own peers.
constexpr const char* kDevice = "127.0.92.1";

// googletest makes a new fixture object for every test, so the home folder and the simulated
// device start fresh and nothing carries over from one test to the next.
class Rx5ctlSettings : public ::testing::Test {
protected:
    void SetUp() override {
        devsim::SettingsFaults faults;
        faults.processingTime = 300ms;
        // The address bytes have to match kDevice, which is what run() passes as --host.
        m_devices = std::make_unique<SettingsFleet>(std::vector{settingsDevice(1, {127, 0, 92, 1})},
                                                    faults);
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // m_devices without a check of their own.
        ASSERT_TRUE(m_devices->listening()) << m_devices->errorText();
    }

    // rx5ctl with the device's recipient options (unless `recipient` is false), RX5UTY_HOME
    // in the test's folder and the password in RX5_PASSWORD.
    ProgramRun run(std::vector<std::string> arguments, bool recipient = true,
                   const std::string& password = "secret") {
        // A case passes false when it brings its own recipient options or leaves one out on
        // purpose; otherwise the missing option would be filled in here.
        if (recipient) {
            const std::vector<std::string> options{
                "--host",     kDevice, "--port",      std::to_string(port()),
                "--login-id", "admin", "--comm-time", "3"};
            arguments.insert(arguments.begin() + 1, options.begin(), options.end());
        }
        // The password travels in the environment because rx5ctl refuses one among its arguments.
        return runProgram(RX5CTL_PATH, arguments,
                          {"RX5UTY_HOME=" + m_home.path().string(), "RX5_PASSWORD=" + password},
                          std::chrono::seconds(40));
    }

    std::uint16_t port() const { return m_devices->port(); }
    devsim::Rx5Device& device() { return m_devices->device(); }
    std::string homeFile(const std::string& name) const { return readFile(m_home.path() / name); }
    bool homeHas(const std::string& name) const {
        return std::filesystem::exists(m_home.path() / name);
    }
    // Counts what the simulator has recorded, not one run: after several runs the number is their
    // sum. Reads are GETs and do not add to it, so 0 means that no settings or restart command was
    // posted.
    int posts() {
        int count = 0;
        for (const auto& request : device().http().requests()) {
            count += request.method == "POST" ? 1 : 0;
        }
        return count;
    }

    // Declared before m_devices and therefore destroyed after it.
    TempFolder m_home;
    // Null until SetUp fills it; port() and device() dereference it unchecked.
    std::unique_ptr<SettingsFleet> m_devices;
};

TEST_F(Rx5ctlSettings, GetListsTheRowsAndKeepsTheFiles) {
    const auto result = run({"get", "--history"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The status message goes to standard error, which leaves standard output with nothing but the
    // rows for a pipe or a script.
    EXPECT_EQ(result.err, "Reception Successful\n");
    EXPECT_TRUE(result.out.starts_with("IP Address\t127.0.92.1\nSubnet Mask\t255.255.0.0\n"))
        << result.out;
    // The password is hidden unless it is asked for.
    EXPECT_NE(result.out.find("\nLogin ID\tadmin\nLogin Password\t********\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("secret"), std::string::npos);
    EXPECT_TRUE(result.out.ends_with("Time Difference\t+09:00\n"));
    // One line for each row, so the count catches a row added or dropped between the first and
    // last ones checked above and below.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 26);
    // The saved file keeps the device's own form, key=value with CRLF, while standard output has
    // labels, tabs and bare newlines.
    EXPECT_TRUE(homeFile("Setting.txt").starts_with("ip_addr_self=127.0.92.1\r\n"));
    // The record --history adds: a separator line, then the address, login ID, password and port,
    // a line for each.
    EXPECT_EQ(homeFile("history.log"), "####################\r\n127.0.92.1\r\nadmin\r\nsecret\r\n" +
                                           std::to_string(port()) + "\r\n");

    const auto json = run({"get", "--json"});
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    EXPECT_TRUE(json.out.starts_with(
        "[{\"key\": \"ip_addr_self\", \"label\": \"IP Address\", \"value\": \"127.0.92.1\"}, "))
        << json.out;
    EXPECT_TRUE(json.out.ends_with(
        "{\"key\": \"time_diff\", \"label\": \"Time Difference\", \"value\": \"+09:00\"}]\n"));
    // JSON output masks the password in the same way as the plain list does.
    EXPECT_NE(
        json.out.find("\"login_passwd\", \"label\": \"Login Password\", \"value\": \"********\""),
        std::string::npos);
    EXPECT_EQ(json.err, "Reception Successful\n");

    const auto shown = run({"get", "--show-secrets"});
    ASSERT_EQ(shown.exitStatus, 0) << shown.err;
    EXPECT_NE(shown.out.find("\nLogin ID\tadmin\nLogin Password\tsecret\n"), std::string::npos);
}

// Runs a table of failing gets. Status 1 goes with a failed exchange or a failed field check,
// status 2 with a command line rx5ctl cannot use.
TEST_F(Rx5ctlSettings, GetFailuresAndUsageErrors) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool recipient;
        std::string password;
        int exitStatus;
        std::string err;  // the whole of standard error, or its start for usage errors
    };
    // The this-> is needed: the new local is already in scope in its own initializer, so a bare
    // port would name the string being declared and not the method.
    const std::string port = std::to_string(this->port());
    // The values sit just past a limit where there is one: the login ID has 16 characters against
    // a maximum of 15. The "nothing listening" case uses the simulator's port on another loopback
    // address, so that the connection itself is what fails.
    const Case cases[] = {
        {"wrong password", {"get"}, true, "Secret", 1, "Login ID, Password is Invalid.\n"},
        {"nothing listening",
         {"get", "--host", "127.0.92.200", "--port", port, "--login-id", "admin"},
         false,
         "secret",
         1,
         "Network Details : Communication Error(Connection Error)\n"},
        {"port 0", {"get", "--host", kDevice, "--port", "0"}, false, "", 1, "Port Number Error\n"},
        {"login ID over 15 bytes",
         {"get", "--host", kDevice, "--login-id", "0123456789abcdef"},
         false,
         "",
         1,
         "Too many characters in Login ID\n"},
        {"no host", {"get", "--port", port}, false, "", 2, "rx5ctl: get needs --host"},
        {"host name without --domain",
         {"get", "--host", "dev.example"},
         false,
         "",
         2,
         "rx5ctl: --host needs a dotted IPv4 address"},
        {"communication time 4",
         {"get", "--host", kDevice, "--comm-time", "4"},
         false,
         "",
         2,
         "rx5ctl: --comm-time takes 3, 5, 8, 10 or 12"},
        {"password on the command line",
         {"get", "--host", kDevice, "--password", "x"},
         false,
         "",
         2,
         "rx5ctl: the password is never taken from the command line"},
        {"password file missing",
         {"get", "--host", kDevice, "--password-file", "/nonexistent/pw"},
         false,
         "",
         2,
         "rx5ctl: cannot read the password file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = run(c.arguments, c.recipient, c.password);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // For status 1 the message must be the whole of standard error, so one extra line there
        // fails the case.
        if (c.exitStatus == 2) {
            EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
        } else {
            EXPECT_EQ(result.err, c.err);
        }
        EXPECT_EQ(result.out, "");
    }
    // The cases share one home folder, so checking once after the loop covers them all: a failed
    // get leaves neither file behind.
    EXPECT_FALSE(homeHas("Setting.txt"));
    EXPECT_FALSE(homeHas("history.log"));
}

TEST_F(Rx5ctlSettings, ReadChangeSendRestartAndReadAgain) {
    // Saves the settings that the puts below edit.
    ASSERT_EQ(run({"get"}).exitStatus, 0);
    const std::string passwordFile = (m_home.path() / "new-password").string();
    writeFile(passwordFile, "new pass\nsecond line\n");
    const auto put =
        run({"put", "--set", "wlan_enable=on", "--set", "wlan_group_id=Main Office", "--set",
             "time_diff=-05:00", "--set-file", "login_passwd=" + passwordFile, "--history"});
    // A space is refused in the device's password: nothing is sent.
    EXPECT_EQ(put.exitStatus, 1);
    EXPECT_EQ(put.err, "The character(s) below cannot be input.\nSpace < >\n (Password)\n");
    // The refusal comes before anything is posted; the get above does not count.
    EXPECT_EQ(posts(), 0);

    // The newline that ends the file is not part of the password: the send file below has CRLF
    // straight after new%2bpass.
    writeFile(passwordFile, "new+pass\n");
    const auto sent =
        run({"put", "--set", "wlan_enable=on", "--set", "wlan_group_id=Main Office", "--set",
             "time_diff=-05:00", "--set-file", "login_passwd=" + passwordFile, "--history"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    // The result is on standard output, the restart question on standard error. The run still ends
    // with status 0, and the restart is a separate command further down.
    EXPECT_EQ(sent.out, "Transfer Complete\n");
    EXPECT_EQ(sent.err,
              "To activate the settings it is necessary to restart the communication function.\n"
              "Do you wish to re-start?\n"
              "To activate the settings it is necessary to restart the communication function.\n");
    const std::string sendFile = homeFile("Setting_o.txt");
    // The space in "Main Office" is stored as &nbsp with its ampersand percent-encoded, hence
    // %26nbsp. Starting the search with CRLF ties the key to the start of a line.
    EXPECT_NE(sendFile.find("\r\nwlan_group_id=Main%26nbspOffice\r\n"), std::string::npos);
    // A bare + stands for a space in form-encoded data, so it has to go out as %2b to arrive as a
    // plus sign.
    EXPECT_NE(sendFile.find("\r\nlogin_passwd=new%2bpass\r\n"), std::string::npos);
    EXPECT_EQ(homeFile("SettingH_127_0_92_1.txt"), sendFile);

    // Still logs in with "secret": the device takes up the new password with the restart, not when
    // the settings arrive.
    const auto restart = run({"restart"});
    ASSERT_EQ(restart.exitStatus, 0) << restart.err;
    EXPECT_EQ(restart.out, "Transfer Complete\n");
    EXPECT_EQ(restart.err, "It may take the RX-5 about 1 minute to restart.\n");

    // Back with the new values; the old password no longer works.
    ProgramRun reread;
    // The device is away for a while after the restart. Up to 50 tries with a 100 ms pause before
    // each give it at least 5 seconds; the first success ends the loop, and the last result stays
    // in reread for the failure message.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::this_thread::sleep_for(100ms);
        reread = run({"get"}, true, "new+pass");
        if (reread.exitStatus == 0) {
            break;
        }
    }
    ASSERT_EQ(reread.exitStatus, 0) << reread.err;
    EXPECT_NE(reread.out.find("\nWireless LAN Settings\ton\nWireless LAN ESS-ID\tMain Office\n"),
              std::string::npos);
    EXPECT_TRUE(reread.out.ends_with("Time Difference\t-05:00\n"));
    EXPECT_EQ(run({"get"}).exitStatus, 1);
}

TEST_F(Rx5ctlSettings, PutRefusesBeforeSending) {
    struct Case {
        const char* name;
        std::vector<std::string> edits;
        int exitStatus;
        std::string err;
    };
    // Status 2 marks an edit refused as it is parsed, status 1 a check on the settings as a whole.
    // http_port shows both: "8o" is not all digits, while 65536 is, and fails as a port number. In
    // the last case the question about the block list gets no answer, which counts as a refusal.
    const Case cases[] = {
        {"unknown key", {"--set", "nothing=1"}, 2, "rx5ctl: unknown key nothing\n"},
        {"time difference the list lacks",
         {"--set", "time_diff=+05:30"},
         2,
         "rx5ctl: time_diff takes one of"},
        {"address part above 255",
         {"--set", "gateway_addr=10.0.0.256"},
         2,
         "rx5ctl: gateway_addr takes parts of 0 to 255"},
        {"switch value", {"--set", "dns_enable=yes"}, 2, "rx5ctl: dns_enable takes on or off"},
        {"port letters", {"--set", "http_port=8o"}, 2, "rx5ctl: http_port takes digits only"},
        {"a failed check", {"--set", "http_port=65536"}, 1, "HTTP Port Number is abnormal\n"},
        {"blank IP address", {"--set", "ip_addr_self="}, 1, "IP Address Error\n"},
        {"IP Block without this computer",
         {"--set", "ip_block_enable=on", "--set", "ipb_client2_addr=192.0.2.55"},
         1,
         "The computer you are using now is not included in the IP Block List, is that OK?\n"},
    };
    // Nothing read yet: the window's message, then what to do on the command line.
    EXPECT_EQ(run({"put"}).err,
              "Setting Value Reception File Error\n"
              "rx5ctl: no settings have been read yet: read them first with 'rx5ctl get --host H "
              "...', then run put again with the --set KEY=VALUE changes (put --hosts FILE reads "
              "each host itself)\n");
    // Without saved settings, put would stop with the message above and not reach the checks in
    // the table.
    ASSERT_EQ(run({"get"}).exitStatus, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"put"};
        arguments.insert(arguments.end(), c.edits.begin(), c.edits.end());
        const auto result = run(arguments);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // Compared by its start because some messages go on, for instance with the list of
        // accepted values.
        EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(device().state().pending.has_value());

    // --yes answers the question: the settings go.
    const auto answered = run(
        {"put", "--set", "ip_block_enable=on", "--set", "ipb_client2_addr=192.0.2.55", "--yes"});
    EXPECT_EQ(answered.exitStatus, 0) << answered.err;
    // The total for the whole test, so the refused runs added nothing and --yes sent the settings
    // once.
    EXPECT_EQ(posts(), 1);
}

// Sends one edit to a list of hosts without a get beforehand. Both devices share a port and differ
// in their loopback address, since the one --port value applies to the whole list.
TEST(Rx5ctlSettingsHosts, PutToEachListedHostWithItsOwnRead) {
    devsim::SettingsFaults faults;
    faults.processingTime = 100ms;
    SettingsFleet devices(
        std::vector{settingsDevice(1, {127, 0, 92, 1}), settingsDevice(2, {127, 0, 92, 2})},
        faults);
    ASSERT_TRUE(devices.listening()) << devices.errorText();
    TempFolder home;
    // Good hosts stand before and after the two bad ones, so the run has to carry on past a
    // failure.
    writeFile(home.path() / "hosts.txt",
              "# the test bench\n"
              "127.0.92.1\n"
              "rx5.example   # a name needs --domain\n"
              "127.0.92.200  # nothing listens there\n"
              "127.0.92.2\n");
    const auto result = runProgram(RX5CTL_PATH,
                                   {"put", "--hosts", (home.path() / "hosts.txt").string(),
                                    "--port", std::to_string(devices.port()), "--login-id", "admin",
                                    "--comm-time", "3", "--set", "time_diff=-05:00"},
                                   {"RX5UTY_HOME=" + home.path().string(), "RX5_PASSWORD=secret"},
                                   std::chrono::seconds(60));
    // Two hosts that were not served are enough for status 1, although the others were updated.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.out,
              "Line  Host          Result\n"
              "2     127.0.92.1    Transfer Complete\n"
              "3                   not sent: not an IPv4 address (use --domain for host names): "
              "'rx5.example'\n"
              "4     127.0.92.200  read failed: Network Details : Communication Error(Connection "
              "Error)\n"
              "5     127.0.92.2    Transfer Complete\n"
              "2 of 4 hosts done.\n");
    EXPECT_NE(result.err.find("line 3: nothing sent: not an IPv4 address"), std::string::npos);
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        int posts = 0;
        for (const auto& request : devices.device(index).http().requests()) {
            posts += request.method == "POST" ? 1 : 0;
        }
        // Exactly one: a host is neither skipped nor sent the settings twice.
        EXPECT_EQ(posts, 1);
    }
    // Each host got its own settings back with the edit, not the last host's.
    EXPECT_NE(readFile(home.path() / "Setting_o.txt").find("ip_addr_self=127.0.92.2\r\n"),
              std::string::npos);
    // The offset is typed as -05:00 but sent without its colon.
    EXPECT_NE(readFile(home.path() / "Setting_o.txt").find("time_diff=-0500\r\n"),
              std::string::npos)
        << readFile(home.path() / "Setting_o.txt");

    // --host and --hosts are one or the other; a missing list is a usage error.
    const auto both =
        runProgram(RX5CTL_PATH,
                   {"put", "--hosts", (home.path() / "hosts.txt").string(), "--host", "127.0.92.1"},
                   {"RX5_PASSWORD=secret"}, std::chrono::seconds(10));
    // The list exists and can be read, so the status comes from giving both options.
    EXPECT_EQ(both.exitStatus, 2);
    const auto missing = runProgram(RX5CTL_PATH, {"put", "--hosts", "/nonexistent/hosts"},
                                    {"RX5UTY_HOME=" + home.path().string(), "RX5_PASSWORD=secret"},
                                    std::chrono::seconds(10));
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_EQ(missing.err, "rx5ctl: cannot read the host list '/nonexistent/hosts'\n");
}

// Python's own server answers "HTTP/1.0 200 OK" and closes: a peer nobody here wrote.
TEST(Rx5ctlSettingsPeer, GetReadsAParameterFileFromPythonsHttpServer) {
    TempFolder served;
    TempFolder home;
    // get takes no path option: this is the path it asks a device for, so the server's folder has
    // to mirror it.
    std::filesystem::create_directory(served.path() / "B");
    writeFile(served.path() / "B" / "vyxparamRX5.txt",
              "ip_addr_self=127.0.0.1\nip_net_mask=255.0.0.0\ngateway_addr=\nlogin_id=admin\n"
              "login_passwd=secret\ntime_diff=+01:00\n");
    // Port 0 lets the system pick a free port, which is then known only from the server's first
    // line. -u stops Python from buffering that line while its output is not a terminal.
    ChildProcess server("/usr/bin/python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                             "--directory", served.path().string()});
    ASSERT_TRUE(server.started()) << server.error();
    const auto banner = server.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(banner.has_value());
    std::smatch match;
    // The match holds iterators into *banner, so the banner has to stay alive and unchanged until
    // match[1] has been read.
    ASSERT_TRUE(std::regex_search(*banner, match, std::regex(R"(port (\d+))"))) << *banner;

    const auto result = runProgram(RX5CTL_PATH,
                                   {"get", "--host", "127.0.0.1", "--port", match[1].str(),
                                    "--login-id", "admin", "--comm-time", "3", "--show-secrets"},
                                   {"RX5UTY_HOME=" + home.path().string(), "RX5_PASSWORD=secret"},
                                   std::chrono::seconds(40));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "Reception Successful\n");
    // Rows come from the keys in the file, six here against 26 from the simulator. An empty value
    // keeps its row, with nothing after the tab.
    EXPECT_EQ(result.out,
              "IP Address\t127.0.0.1\nSubnet Mask\t255.0.0.0\nGateway Address\t\n"
              "Login ID\tadmin\nLogin Password\tsecret\nTime Difference\t+01:00\n");
    // Saved byte for byte: the bare newlines are not turned into CRLF.
    EXPECT_EQ(readFile(home.path() / "Setting.txt"),
              "ip_addr_self=127.0.0.1\nip_net_mask=255.0.0.0\ngateway_addr=\nlogin_id=admin\n"
              "login_passwd=secret\ntime_diff=+01:00\n");
}

}  // namespace
}  // namespace rx5::test
