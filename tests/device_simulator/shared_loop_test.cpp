// One event loop serves every side of the simulated devices: a route that takes its time holds
// up no other device, and an FTP server stopped while the loop runs refuses connections at once
// and cuts the sessions it had, whatever they were waiting for.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "devsim/ftp_device.h"
#include "devsim/io_loop.h"
#include "http_test_client.h"
#include "settings_fleet.h"
#include "tcp_test_client.h"
#include "tests/support/loopback_peer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> httpGet(const std::string& address, std::uint16_t port,
                                   const std::string& path) {
    return httpExchange(address, port, "GET " + path + " HTTP/1.1\r\n\r\n");
}

// Reads the greeting and logs in as the device's user; false at the first unexpected reply.
bool logIn(TcpTestConnection& control) {
    return control.readLine() == "220-RX-5 FTP server" && control.readLine() == "220 Ready." &&
           control.send("USER vyx-user\r\n") && control.readLine() == "331 Password required." &&
           control.send("PASS qmr-tulvex\r\n") && control.readLine() == "230 Logged in.";
}

// The data port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)." reply; 0 when malformed.
std::uint16_t passivePort(const std::optional<std::string>& reply) {
    unsigned h1 = 0, h2 = 0, h3 = 0, h4 = 0, p1 = 0, p2 = 0;
    if (!reply || std::sscanf(reply->c_str(), "227 Entering Passive Mode (%u,%u,%u,%u,%u,%u).", &h1,
                              &h2, &h3, &h4, &p1, &p2) != 6) {
        return 0;
    }
    return static_cast<std::uint16_t>(p1 << 8 | p2);
}

TEST(SharedLoopTest, ARouteThatTakesItsTimeHoldsUpNoOtherDevice) {
    SettingsFleet fleet({settingsDevice(1, {127, 0, 96, 1}), settingsDevice(2, {127, 0, 96, 2})});
    ASSERT_TRUE(fleet.listening()) << fleet.errorText();
    // The first device answers once the second has served a request, or gives up after a while.
    std::promise<void> slowStarted;
    std::promise<void> otherServed;
    fleet.device(0).http().setRoute("GET", "/slow", [&](const devsim::HttpRequest&) {
        slowStarted.set_value();
        devsim::HttpReply reply;
        const bool served = otherServed.get_future().wait_for(2s) == std::future_status::ready;
        reply.body = served ? "after the other" : "alone";
        return reply;
    });
    fleet.device(1).http().setRoute("GET", "/quick", [&](const devsim::HttpRequest&) {
        otherServed.set_value();
        return devsim::HttpReply{};
    });

    std::optional<std::string> slow;
    std::thread slowClient([&] { slow = httpGet("127.0.96.1", fleet.port(), "/slow"); });
    const bool started = slowStarted.get_future().wait_for(3s) == std::future_status::ready;
    const auto quick = httpGet("127.0.96.2", fleet.port(), "/quick");
    slowClient.join();
    ASSERT_TRUE(started);
    ASSERT_TRUE(quick.has_value());
    EXPECT_TRUE(quick->starts_with("HTTP/1.1 200 OK\r\n")) << *quick;
    ASSERT_TRUE(slow.has_value());
    EXPECT_TRUE(slow->ends_with("\r\n\r\nafter the other")) << *slow;
}

TEST(SharedLoopTest, FtpServerOfADeviceStopsAtOnceAndComesBackOnItsPort) {
    const TempFolder disk;
    SettingsFleet fleet({settingsDevice(3, {127, 0, 96, 3})});
    ASSERT_TRUE(fleet.listening()) << fleet.errorText();
    auto& device = fleet.device();
    const devsim::FtpDeviceOptions ftp{.listenAddress = "127.0.96.3",
                                       .listenPort = freeTcpPort("127.0.96.3"),
                                       .root = disk.path()};
    device.startFtp(ftp);
    TcpTestConnection session("127.0.96.3", ftp.listenPort);
    ASSERT_TRUE(session.connected());
    ASSERT_TRUE(logIn(session));

    // A port another server listens on stays refused.
    const devsim::FtpDevice second(ftp);
    EXPECT_EQ(second.port(), 0);
    EXPECT_NE(second.errorText(), "");

    device.stopFtp();
    EXPECT_FALSE(TcpTestConnection("127.0.96.3", ftp.listenPort).connected());
    EXPECT_TRUE(session.readToEnd().closed);

    // As after a restart that cut a session: the next server takes the same port.
    device.startFtp(ftp);
    TcpTestConnection again("127.0.96.3", ftp.listenPort);
    ASSERT_TRUE(again.connected());
    EXPECT_TRUE(logIn(again));
}

TEST(SharedLoopTest, FtpServerDestroyedOnARunningLoopEndsATransferItHeld) {
    const TempFolder disk;
    devsim::IoLoop loop;
    auto ftp = std::make_unique<devsim::FtpDevice>(
        loop, devsim::FtpDeviceOptions{.root = disk.path(), .faults = {.holdData = true}});
    ASSERT_NE(ftp->port(), 0) << ftp->errorText();
    writeFile(ftp->wwwFolder() / "a.bin", std::string(100000, 'x'));
    TcpTestConnection control("127.0.0.1", ftp->port());
    ASSERT_TRUE(logIn(control));
    ASSERT_TRUE(control.send("PASV\r\n"));
    const std::uint16_t dataPort = passivePort(control.readLine());
    ASSERT_NE(dataPort, 0);
    TcpTestConnection data("127.0.0.1", dataPort);
    ASSERT_TRUE(data.connected());
    ASSERT_TRUE(control.send("RETR C:/www/a.bin\r\n"));
    EXPECT_EQ(control.readLine(), "150 Opening data connection.");

    ftp.reset();
    const auto held = data.readToEnd();
    EXPECT_TRUE(held.closed);
    EXPECT_EQ(held.bytes, "");
    EXPECT_TRUE(control.readToEnd().closed);

    // The loop goes on serving.
    const devsim::FtpDevice next(loop, {.root = disk.path()});
    TcpTestConnection again("127.0.0.1", next.port());
    EXPECT_TRUE(logIn(again));
}

}  // namespace
}  // namespace rx5::test
