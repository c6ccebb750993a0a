/*
 * Runs the rx5ctl program as a child process against simulated devices on UDP sockets and compares
 * its exit status, stdout, stderr and the devices' final state with expected values. The fixture
 * keeps the device set and two port numbers; run() adds those ports to each search or set-ip
 * command, so a test redirects the program by replacing the devices or overwriting the send port.
 * Simulated devices can call back once a setting is applied, which lets tests stage a device that
 * vanishes or reverts. A hand-written socket server covers a device that ignores settings, and the
 * interface listing is also tested by direct calls with made-up cards.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "common/address_text.h"
#include "devsim/udp_device.h"
#include "rx5ctl/discovery_verbs.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::test {
namespace {

// A device that answers the search (MAC 00-80-92-00-00-99 at 10.0.0.99) and never a setting.
class SearchOnlyDevice final {
public:
    // The port stays 0 in the zeroed address, so the system picks a free one at bind and
    // getsockname reads it back. The thread starts last, once the port and the receive timeout are
    // in place.
    SearchOnlyDevice() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Binding to every local address lets the socket receive datagrams sent to the broadcast
        // address as well as to its own.
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // A tenth of a second. recvfrom then returns at least that often, so the loop sees m_stop;
        // with no timeout, join() in the destructor could block forever on a quiet socket.
        const timeval tick{0, 100000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the thread must have ended before the descriptor is closed, because
    // serve() uses it until its last pass.
    ~SearchOnlyDevice() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    std::uint16_t port() const { return m_port; }
    int settingsReceived() const { return m_settings; }

private:
    // Sorts requests by their fourth byte: 0x01 gets a reply, 0x02 is only counted. Requiring n >=
    // 4 ensures that byte was really received, and also drops the -1 that recvfrom returns on a
    // timeout.
    void serve() {
        while (!m_stop) {
            std::uint8_t request[128];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, request, sizeof request, 0,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (n >= 4 && request[3] == 0x01) {
                // The MAC address fills bytes 4 to 9; bytes not listed here are zero.
                std::uint8_t reply[128] = {0x05, 0x00, 0x10, 0x01, 0x00,
                                           0x80, 0x92, 0x00, 0x00, 0x99};
                const std::uint8_t address[8] = {10, 0, 0, 99, 255, 255, 255, 0};
                std::memcpy(reply + 16, address, sizeof address);
                ::sendto(m_fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), length);
            } else if (n >= 4 && request[3] == 0x02) {
                ++m_settings;
            }
        }
    }

    int m_fd;
    std::uint16_t m_port = 0;
    // Atomic because the test's thread and the serving thread both use it, as with the counter
    // below.
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_settings = 0;
    std::thread m_thread;
};

// rx5ctl as a user runs it, against simulated devices reached by the loopback broadcast.
class Rx5ctlProgram : public ::testing::Test {
protected:
    void SetUp() override {
        startDevices(2);
        m_receivePort = freeUdpPort();
    }

    // Replaces the simulated devices with `count` fresh ones (10.0.0.1, 10.0.0.2, ...).
    void startDevices(std::size_t count,
                      std::function<void(const devsim::SimulatedDevice&)> onSettingApplied = {}) {
        devsim::UdpDeviceOptions options;
        // No fixed port is asked for; the one in use is read back below, so m_sendPort changes
        // with each new set and later runs reach the new devices.
        options.listenPort = 0;
        options.devices = devsim::makeDevices(count);
        options.onSettingApplied = std::move(onSettingApplied);
        // Destroys the old set before the new one is built. Assignment alone would keep both alive
        // until the new one was ready.
        m_devices.reset();
        m_devices = std::make_unique<devsim::UdpDevice>(options);
        m_sendPort = m_devices->port();
    }

    // Only search and set-ip get the network options. The 40 second limit has to exceed the
    // longest wait the program makes by itself, such as the 10 seconds for a setting that gets no
    // answer.
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        if (!arguments.empty() && (arguments[0] == "search" || arguments[0] == "set-ip")) {
            const std::vector<std::string> network{"--broadcast", kLoopbackBroadcast,
                                                   "--send-port", std::to_string(m_sendPort),
                                                   "--recv-port", std::to_string(m_receivePort)};
            arguments.insert(arguments.end(), network.begin(), network.end());
        }
        // Qt's offscreen platform needs no display, so the tests also run on a machine without
        // one.
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        return runProgram(RX5CTL_PATH, arguments, environment, std::chrono::seconds(40));
    }

    // Reads the current set, so call it after startDevices() and with an index below the count
    // given there; the index is not checked.
    std::string mac(int index) const {
        return formatMac(m_devices->devices()[static_cast<std::size_t>(index)].mac);
    }

    std::unique_ptr<devsim::UdpDevice> m_devices;
    std::uint16_t m_sendPort = 0;
    std::uint16_t m_receivePort = 0;
};

TEST_F(Rx5ctlProgram, SearchPrintsOnlyJsonInListOrder) {
    const auto result = run({"search", "--json"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    // makeDevices(2) gives 10.0.0.1 and 10.0.0.2: ascending key from the top.
    EXPECT_EQ(result.out,
              "[{\"ip\": \"10.0.0.1\", \"mask\": \"255.255.255.0\", \"mac\": \"" + mac(0) +
                  "\"}, {\"ip\": \"10.0.0.2\", \"mask\": \"255.255.255.0\", \"mac\": \"" + mac(1) +
                  "\"}]\n");
}

// Three repeats must still give one row per device, not one per answer.
TEST_F(Rx5ctlProgram, SearchPrintsCsvWithItsHeading) {
    const auto result = run({"search", "--csv", "--repeat", "3"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "IP Address,Subnet Mask,MAC Address\n10.0.0.1,255.255.255.0," + mac(0) +
                              "\n10.0.0.2,255.255.255.0," + mac(1) + "\n");
}

// Made-up cards keep the exact texts independent of the machine. The second card has two
// addresses, so it must give two rows, and the quote in its name must be escaped in JSON but left
// alone in the table.
TEST(Rx5ctlInterfaces, ListsEachAddressOfEachCard) {
    const std::vector<discovery::NetworkCard> cards{
        {"lo", {{{127, 0, 0, 1}, {255, 0, 0, 0}, {127, 255, 255, 255}}}},
        {"veth-lab\"1",
         {{{192, 168, 7, 1}, {255, 255, 255, 0}, {192, 168, 7, 255}},
          {{10, 1, 0, 1}, {255, 255, 0, 0}, {10, 1, 255, 255}}}},
    };
    std::ostringstream table;
    ctl::printInterfaces(cards, false, table);
    // Each column but the last is as wide as its longest cell plus two spaces: the ten characters
    // of veth-lab"1 make the first column 12 wide.
    EXPECT_EQ(table.str(),
              "Interface   IP Address   Subnet Mask    Broadcast\n"
              "lo          127.0.0.1    255.0.0.0      127.255.255.255\n"
              "veth-lab\"1  192.168.7.1  255.255.255.0  192.168.7.255\n"
              "veth-lab\"1  10.1.0.1     255.255.0.0    10.1.255.255\n");
    std::ostringstream json;
    ctl::printInterfaces(cards, true, json);
    EXPECT_EQ(json.str(),
              "[{\"name\": \"lo\", \"ip\": \"127.0.0.1\", \"mask\": \"255.0.0.0\", "
              "\"broadcast\": \"127.255.255.255\"}, {\"name\": \"veth-lab\\\"1\", \"ip\": "
              "\"192.168.7.1\", \"mask\": \"255.255.255.0\", \"broadcast\": \"192.168.7.255\"}, "
              "{\"name\": \"veth-lab\\\"1\", \"ip\": \"10.1.0.1\", \"mask\": \"255.255.0.0\", "
              "\"broadcast\": \"10.1.255.255\"}]\n");
    // With no cards the table becomes a sentence, while JSON output stays a valid empty array for
    // scripts.
    std::ostringstream none;
    ctl::printInterfaces({}, false, none);
    EXPECT_EQ(none.str(), "No network card is up with an IPv4 address.\n");
    std::ostringstream noneJson;
    ctl::printInterfaces({}, true, noneJson);
    EXPECT_EQ(noneJson.str(), "[]\n");

    // The machine's own loopback card is always there.
    const auto result = runProgram(RX5CTL_PATH, {"interfaces"}, {}, std::chrono::seconds(10));
    EXPECT_EQ(result.exitStatus, 0);
    // The leading newline ties the name to the start of a row and the two spaces end it, so a
    // longer name beginning with "lo" does not match.
    EXPECT_NE(result.out.find("\nlo  "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("127.0.0.1  "), std::string::npos) << result.out;
}

TEST_F(Rx5ctlProgram, SetIpGivesTheDeviceItsNewAddress) {
    // The port in the name keeps tests running at the same time from sharing a file.
    const std::string passwordFile =
        ::testing::TempDir() + "rx5ctl_password_" + std::to_string(m_receivePort);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it. The line ending must not count as part of the password.
    std::ofstream(passwordFile) << "qmr-tulvex\n";
    const auto result =
        run({"set-ip", "--mac", mac(1), "--ip", "10.0.0.77", "--mask", "255.255.0.0", "--login-id",
             "vyx-user", "--password-file", passwordFile});
    std::remove(passwordFile.c_str());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "Settings Completed\n");
    EXPECT_EQ(result.out, mac(1) + " 10.0.0.77 255.255.0.0: Settings Completed\n");
    EXPECT_EQ(m_devices->devices()[1].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 77}));
    EXPECT_EQ(m_devices->devices()[1].mask, (std::array<std::uint8_t, 4>{255, 255, 0, 0}));
}

// The cases share one pair of devices, so each relies on the earlier ones having changed nothing;
// the last check confirms that the first device still has its starting address.
TEST_F(Rx5ctlProgram, SetIpReportsRefusalsAndFailedChecks) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string password;
        std::string err;
    };
    const Case cases[] = {
        {"wrong password",
         {"--mac", mac(0), "--ip", "10.0.0.9", "--mask", "255.255.255.0"},
         "nope",
         "Settings Failure : Please Check ID and Password\n"},
        {"address of the other device",
         {"--mac", mac(0), "--ip", "10.0.0.2", "--mask", "255.255.255.0"},
         "qmr-tulvex",
         "The same IP address already exists.\n"},
        {"host part all ones",
         {"--mac", mac(0), "--ip", "10.0.0.255", "--mask", "255.255.255.0"},
         "qmr-tulvex",
         "Address Setting Error\n"},
        {"unknown device",
         {"--mac", "00-00-00-00-00-01", "--ip", "10.0.0.9", "--mask", "255.255.255.0"},
         "qmr-tulvex",
         "No device with MAC address 00-00-00-00-00-01 answered the search.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"set-ip", "--login-id", "vyx-user"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = run(arguments, {"RX5_PASSWORD=" + c.password});
        // Status 1 means the command was well formed but failed; usage errors give 2.
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_EQ(m_devices->devices()[0].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 1}));
}

TEST_F(Rx5ctlProgram, PlanOfFiveRowsSetsFiveDevicesAndVerifiesEach) {
    // Must come before the mac() calls, since SetUp() made only two devices.
    startDevices(5);
    TempFolder folder;
    std::string plan = "# MAC,IP,MASK\n";
    for (int i = 0; i < 5; ++i) {
        plan += mac(i) + ",10.0.1." + std::to_string(21 + i) + ",255.255.0.0\n";
    }
    writeFile(folder.path() / "plan.csv", plan);
    const auto result = run({"set-ip", "--plan", (folder.path() / "plan.csv").string(), "--verify",
                             "--login-id", "vyx-user"},
                            {"RX5_PASSWORD=qmr-tulvex"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::string summary = "Line  MAC Address        IP Address  Subnet Mask  Result\n";
    for (int i = 0; i < 5; ++i) {
        const std::string ip = "10.0.1." + std::to_string(21 + i);
        summary += std::to_string(2 + i) + "     " + mac(i) + "  " + ip + "   255.255.0.0  " +
                   "Settings Completed, verified: answers at " + ip + " 255.255.0.0\n";
    }
    EXPECT_EQ(result.out, summary + "5 of 5 rows done.\n");
    const auto devices = m_devices->devices();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(devices[i].ip, (std::array<std::uint8_t, 4>{10, 0, 1, std::uint8_t(21 + i)}));
        EXPECT_EQ(devices[i].mask, (std::array<std::uint8_t, 4>{255, 255, 0, 0}));
    }
}

TEST_F(Rx5ctlProgram, PlanSendsNothingForBadRowsAndReportsEachFailure) {
    // The third device restarts after its setting and is gone when the check searches again.
    std::atomic<devsim::UdpDevice*> devices = nullptr;
    startDevices(3, [&devices](const devsim::SimulatedDevice& applied) {
        if (applied.mac[5] == 3) {
            devsim::SimulatedDevice away = applied;
            away.away = true;
            devices.load()->updateDevice(away);
        }
    });
    devices = m_devices.get();
    // The callback picks its device by the last MAC byte; stop here if the third device does not
    // have 3 there.
    ASSERT_EQ(m_devices->devices()[2].mac[5], 3);
    TempFolder folder;
    writeFile(folder.path() / "plan.csv",
              mac(0) + ",10.0.1.1,255.255.0.0\n" +              // line 1: done
                  mac(1) + ",10.0.1.300,255.255.0.0\n" +        // line 2: bad address
                  "00-00-00-00-00-01,10.0.1.9,255.255.0.0\n" +  // line 3: no such device
                  mac(2) + ",10.0.1.3,255.255.0.0\n" +          // line 4: not verified
                  mac(0) + ",10.0.1.4,255.255.0.0\n");          // line 5: the device again
    const auto result = run({"set-ip", "--plan", (folder.path() / "plan.csv").string(), "--verify",
                             "--login-id", "vyx-user"},
                            {"RX5_PASSWORD=qmr-tulvex"});
    EXPECT_EQ(result.exitStatus, 1);
    // Only the start is compared: the rejected rows must be reported first, whatever follows.
    EXPECT_TRUE(
        result.err.starts_with("line 2: nothing sent: not an IP address: '10.0.1.300'\n"
                               "line 5: nothing sent: the device " +
                               mac(0) + " already has line 1\n"))
        << result.err;
    // A rejected row leaves its cells empty. The columns before the result take 6 + 19 + 12 + 13 =
    // 50 characters, and the one-digit line number uses one of them.
    const std::string blank(49, ' ');
    EXPECT_EQ(result.out,
              "Line  MAC Address        IP Address  Subnet Mask  Result\n"
              "1     " +
                  mac(0) +
                  "  10.0.1.1    255.255.0.0  Settings Completed, verified: answers "
                  "at 10.0.1.1 255.255.0.0\n"
                  "2" +
                  blank +
                  "not sent: not an IP address: '10.0.1.300'\n"
                  "3     00-00-00-00-00-01  10.0.1.9    255.255.0.0  No device with MAC address "
                  "00-00-00-00-00-01 answered the search.\n"
                  "4     " +
                  mac(2) +
                  "  10.0.1.3    255.255.0.0  Settings Completed, not verified: "
                  "did not answer the search after the setting\n"
                  "5" +
                  blank + "not sent: the device " + mac(0) +
                  " already has line 1\n"
                  "1 of 5 rows done.\n");
    EXPECT_EQ(m_devices->receivedSettings().size(), 2u);
    EXPECT_EQ(m_devices->devices()[1].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 2}));
}

// Covers both outcomes of --verify for a single device. A passed check is reported on stdout, a
// failed one on stderr with exit status 1, even though the setting itself succeeded.
TEST_F(Rx5ctlProgram, VerifyChecksTheOneDeviceAfterItsSetting) {
    const auto verified = run({"set-ip", "--mac", mac(1), "--ip", "10.0.0.77", "--mask",
                               "255.255.0.0", "--verify", "--login-id", "vyx-user"},
                              {"RX5_PASSWORD=qmr-tulvex"});
    EXPECT_EQ(verified.exitStatus, 0) << verified.err;
    EXPECT_EQ(verified.out, mac(1) + " 10.0.0.77 255.255.0.0: Settings Completed\n" +
                                "Verified: " + mac(1) + " answers at 10.0.0.77 255.255.0.0\n");

    // The device takes the setting but comes back with its old address.
    std::atomic<devsim::UdpDevice*> devices = nullptr;
    startDevices(2, [&devices](const devsim::SimulatedDevice& applied) {
        devsim::SimulatedDevice reverted = applied;
        reverted.ip = {10, 0, 0, 1};
        reverted.mask = {255, 255, 255, 0};
        devices.load()->updateDevice(reverted);
    });
    devices = m_devices.get();
    const auto reverted = run({"set-ip", "--mac", mac(0), "--ip", "10.0.0.78", "--mask",
                               "255.255.0.0", "--verify", "--login-id", "vyx-user"},
                              {"RX5_PASSWORD=qmr-tulvex"});
    EXPECT_EQ(reverted.exitStatus, 1);
    EXPECT_EQ(reverted.out, mac(0) + " 10.0.0.78 255.255.0.0: Settings Completed\n");
    EXPECT_EQ(reverted.err, "Settings Completed\nNot verified: " + mac(0) +
                                " answers at 10.0.0.1 255.255.255.0\n");
}

TEST_F(Rx5ctlProgram, GivesUpOnADeviceThatNeverAnswersTheSetting) {
    SearchOnlyDevice device;
    // Sends the program to this device instead of the fixture's simulated ones, which keep running
    // on their own port.
    m_sendPort = device.port();
    const auto result =
        run({"set-ip", "--mac", "00-80-92-00-00-99", "--ip", "10.0.0.9", "--mask", "255.255.255.0"},
            {"RX5_PASSWORD=x"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "The device did not answer the setting within 10 seconds.\n");
    // Exactly one: the program waits out the 10 seconds without sending the setting again.
    EXPECT_EQ(device.settingsReceived(), 1);
}

// Each run fails for a different reason. Bad or missing arguments give status 2, while a port that
// cannot be opened is a failure at run time and gives 1.
TEST_F(Rx5ctlProgram, UsageErrorsAndAHeldPortFailAtOnce) {
    auto result = run({"set-ip", "--mac", mac(0), "--ip", "10.0.0.9"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("usage: rx5ctl"), std::string::npos);

    result = run({"set-ip", "--mac", mac(0), "--ip", "10.0.0.9", "--mask", "255.255.255.0"});
    EXPECT_EQ(result.exitStatus, 2);  // no password: no terminal, no file, no RX5_PASSWORD
    EXPECT_NE(result.err.find("no password given"), std::string::npos);

    // The password is supplied this time, so the login ID is the only thing wrong: a single
    // character outside ASCII, four bytes long in UTF-8.
    result = run({"set-ip", "--mac", mac(0), "--ip", "10.0.0.9", "--mask", "255.255.255.0",
                  "--login-id", "\xF0\x9F\x98\x80"},
                 {"RX5_PASSWORD=x"});
    EXPECT_EQ(result.exitStatus, 2);

    // Occupies the port that run() passes as --recv-port. Without the assertion below, a failed
    // hold would let the search succeed and the checks would fail for a misleading reason.
    const HeldUdpPort holder(m_receivePort);
    ASSERT_TRUE(holder.held());
    result = run({"search"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "Create Err!!\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace rx5::test
