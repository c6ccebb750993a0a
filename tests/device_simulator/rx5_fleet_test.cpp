// A fleet of simulated RX-5s over loopback: each device serves HTTP on its own address, a restart
// takes a device away and brings it back where its parameter file says, and a basic setting
// moves its HTTP side at once.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "devsim/devsim_options.h"
#include "devsim/rx5_fleet.h"
#include "http_test_client.h"
#include "tests/support/poll_until.h"
#include "udp_test_client.h"

namespace rx5::test {
namespace {

using devsim::Rx5Device;
using devsim::Rx5Fleet;
using devsim::SimulatedDevice;

// How long a restarted device stays away. The polls that wait for its return allow 3000 ms, ten
// times as much.
constexpr auto kRestartTime = 300ms;

// The serial becomes the last byte of the MAC, so device 1 is 00-80-92-77-00-01, the text the
// tests expect from /who.
SimulatedDevice deviceAt(std::uint8_t serial, std::array<std::uint8_t, 4> ip) {
    return {.mac = {0x00, 0x80, 0x92, 0x77, 0x00, serial}, .ip = ip, .mask = {255, 0, 0, 0}};
}

std::optional<std::string> httpGet(const std::string& address, std::uint16_t port,
                                   const std::string& path) {
    return httpExchange(address, port, "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
}

// The body of a GET of the fleet's test route, which names the device that answered.
std::optional<std::string> whoIsAt(const std::string& address, std::uint16_t port) {
    const auto response = httpGet(address, port, "/who");
    if (!response) {
        return std::nullopt;
    }
    // The blank line ends the headers, and adding 4 skips its "\r\n\r\n". A reply without one is
    // returned whole, so a failed comparison shows what came back.
    const auto body = response->find("\r\n\r\n");
    return body == std::string::npos ? *response : response->substr(body + 4);
}

// Runs a fleet whose devices name themselves at /who, and records the HTTP requests and restarts
// it reports. A test has to call start() before anything else here, since the other helpers go
// through m_fleet.
class Rx5FleetTest : public ::testing::Test {
protected:
    void start(std::vector<SimulatedDevice> devices, bool neverBack = false) {
        devsim::FleetOptions options;
        // Both ports are left to the system; port() and udp().port() give the numbers chosen. The
        // devices share the one HTTP port and differ by address.
        options.udp.listenPort = 0;
        options.udp.devices = std::move(devices);
        options.httpPort = 0;
        options.restartTime = kRestartTime;
        options.neverBackAfterRestart = neverBack;
        // Adds the test's own route and restart counter to a device. The route holds the device by
        // reference and reads its state at each request, so the answer identifies the device
        // itself, even after its address has changed.
        options.sides.push_back([this](Rx5Device& device) {
            device.http().setRoute("GET", "/who", [&device](const devsim::HttpRequest&) {
                devsim::HttpReply reply;
                reply.body = devsim::macText(device.state().identity.mac);
                return reply;
            });
            // Counts devices that have come back: the test with neverBackAfterRestart expects 0
            // although it restarts one.
            device.onRestart([this](Rx5Device&) { ++m_restarts; });
        });
        options.onHttpRequest = [this](const std::string& address,
                                       const devsim::HttpRequest& request) {
            const std::lock_guard lock(m_requestsMutex);
            m_requests.push_back(address + " " + request.method + " " + request.target);
        };
        m_fleet = std::make_unique<Rx5Fleet>(std::move(options));
        ASSERT_TRUE(m_fleet->listening()) << m_fleet->errorText();
        ASSERT_NE(m_fleet->httpPort(), 0);
    }

    std::uint16_t port() const { return m_fleet->httpPort(); }

    // The addresses the search finds, in reply order.
    std::vector<std::string> searchAddresses() {
        EXPECT_TRUE(m_client.send(loopback(m_fleet->udp().port()), searchRequest()));
        std::vector<std::string> addresses;
        // Asks for as many replies as the fleet has devices. A device that is away sends none, so
        // the wait runs out and the list is simply shorter.
        for (const auto& reply : m_client.receiveCount(m_fleet->size(), 1000ms, 200ms)) {
            addresses.push_back(
                devsim::ipText({reply.data[16], reply.data[17], reply.data[18], reply.data[19]}));
        }
        return addresses;
    }

    std::unique_ptr<Rx5Fleet> m_fleet;
    // Returns a copy made under the lock, so a test can compare it while devices go on adding
    // entries.
    std::vector<std::string> requests() {
        const std::lock_guard lock(m_requestsMutex);
        return m_requests;
    }

    UdpTestClient m_client;
    std::atomic<int> m_restarts{0};
    std::mutex m_requestsMutex;  // guards m_requests, written on the devices' threads
    std::vector<std::string> m_requests;
};

TEST_F(Rx5FleetTest, EachLoopbackDeviceServesHttpOnItsOwnAddressAndOnePort) {
    start(
        {deviceAt(1, {127, 0, 0, 21}), deviceAt(2, {127, 0, 0, 22}), deviceAt(3, {10, 0, 0, 23})});

    EXPECT_EQ(whoIsAt("127.0.0.21", port()), "00-80-92-77-00-01");
    EXPECT_EQ(whoIsAt("127.0.0.22", port()), "00-80-92-77-00-02");
    EXPECT_EQ(requests(), (std::vector<std::string>{"127.0.0.21 GET /who", "127.0.0.22 GET /who"}));
    // start() has already required the fleet to be listening, so a device whose address this
    // machine lacks does not make the whole fleet fail; it just has no HTTP side.
    EXPECT_FALSE(m_fleet->device(2).http().listening()) << "10.0.0.23 is not on this machine";
    EXPECT_EQ(m_fleet->device(0).state().parameters.size(), devsim::kParameterKeys.size());
    // The parameter list is filled from the identity the device was given, so the two agree from
    // the start.
    EXPECT_EQ(devsim::parameterValue(m_fleet->device(1).state().parameters, "ip_addr_self"),
              "127.0.0.22");
}

TEST_F(Rx5FleetTest, RestartTakesTheDeviceAwayAndBringsItBackWhereItsSettingsSay) {
    start({deviceAt(1, {127, 0, 0, 24}), deviceAt(2, {127, 0, 0, 25})});
    auto& device = m_fleet->device(0);
    // Changes a copy of the values in force and leaves it pending for the restart. The indexes 0
    // and 3 rely on the order of the device's parameters; if that order changes, they have to
    // change too.
    device.update([](devsim::Rx5State& state) {
        auto pending = state.parameters;
        pending[0].value = "127.0.0.26";  // ip_addr_self
        pending[3].value = "new-id";      // login_id
        state.pending = pending;
    });

    device.restart();
    device.restart();  // a second restart while away changes nothing
    // Polled because the device need not be away yet when restart() returns.
    ASSERT_TRUE(pollUntil([&] { return device.away(); }, 1000ms));
    EXPECT_EQ(whoIsAt("127.0.0.24", port()), std::nullopt) << "connections are refused";
    // The device is missing from the search as well as from HTTP, while its neighbour answers as
    // before.
    EXPECT_EQ(searchAddresses(), std::vector<std::string>{"127.0.0.25"});

    ASSERT_TRUE(pollUntil([&] { return !device.away(); }, 3000ms));
    EXPECT_EQ(whoIsAt("127.0.0.26", port()), "00-80-92-77-00-01");
    EXPECT_EQ(whoIsAt("127.0.0.24", port()), std::nullopt);
    const auto addresses = searchAddresses();
    // Compared as sets because the order in which the two devices reply does not matter here.
    EXPECT_EQ(std::set<std::string>(addresses.begin(), addresses.end()),
              (std::set<std::string>{"127.0.0.25", "127.0.0.26"}));
    const auto state = device.state();
    // The restart has turned the pending values into the ones in force: nothing is pending, and
    // the login ID has reached the identity too.
    EXPECT_FALSE(state.pending.has_value());
    EXPECT_EQ(state.identity.loginId, "new-id");
    // Two calls to restart() count as one, because the second came before the device was back.
    EXPECT_EQ(m_restarts, 1);
}

TEST_F(Rx5FleetTest, DeviceThatNeverComesBackStaysAway) {
    start({deviceAt(1, {127, 0, 0, 27})}, true);
    m_fleet->device(0).restart();
    ASSERT_TRUE(pollUntil([&] { return m_fleet->device(0).away(); }, 1000ms));
    // 900 ms, three times what a normal restart takes, so a device that was going to return would
    // have done so.
    std::this_thread::sleep_for(kRestartTime * 3);
    EXPECT_TRUE(m_fleet->device(0).away());
    EXPECT_EQ(whoIsAt("127.0.0.27", port()), std::nullopt);
    EXPECT_TRUE(searchAddresses().empty());
    EXPECT_EQ(m_restarts, 0);
}

TEST_F(Rx5FleetTest, BasicSettingMovesTheHttpSideAtOnce) {
    // Kept so that the datagram below can repeat the device's MAC and login; only the address and
    // mask are new.
    const auto identity = deviceAt(1, {127, 0, 0, 28});
    start({identity});

    ASSERT_TRUE(m_client.send(loopback(m_fleet->udp().port()),
                              settingDatagram({.mac = identity.mac,
                                               .loginId = identity.loginId,
                                               .password = identity.password,
                                               .ip = {127, 0, 0, 29},
                                               .mask = {255, 255, 255, 0}})));
    ASSERT_TRUE(m_client.receive(3000ms).has_value());
    // The reply to the datagram does not show that the HTTP side has moved yet, so the new address
    // is polled before the old one is checked.
    ASSERT_TRUE(pollUntil([&] { return whoIsAt("127.0.0.29", port()).has_value(); }));
    EXPECT_EQ(whoIsAt("127.0.0.28", port()), std::nullopt);
    // The parameters follow the basic setting without a restart, so both ways of configuring the
    // device show the same values.
    const auto parameters = m_fleet->device(0).state().parameters;
    EXPECT_EQ(devsim::parameterValue(parameters, "ip_addr_self"), "127.0.0.29");
    EXPECT_EQ(devsim::parameterValue(parameters, "ip_net_mask"), "255.255.255.0");
}

}  // namespace
}  // namespace rx5::test
