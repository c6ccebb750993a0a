// The search on a chosen network card and with repeated requests, against simulated devices on
// loopback: the card "lo" is real, its addresses are the test's own.

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "common/address_text.h"
#include "tests/discovery/network_fixture.h"
#include "tests/support/poll_until.h"

namespace rx5::test {
namespace {

using discovery::CardAddress;
using discovery::NetworkCard;
using discovery::SearchMode;
using discovery::SettingOutcome;
using discovery::SettingStart;

// Where the search requests went: a peer on the devices' port that records the destination
// address of each datagram it receives.
class DestinationRecorder final {
public:
    DestinationRecorder() {
        // Port 0 picks a free port, which a test hands to the network as its send port. Binding to
        // any address lets datagrams for different broadcast addresses arrive at this one socket.
        m_socket.bind(QHostAddress::AnyIPv4, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            // Reads until nothing is pending, as one signal may cover several requests; the order
            // of arrival is kept.
            while (m_socket.hasPendingDatagrams()) {
                m_destinations.push_back(
                    m_socket.receiveDatagram().destinationAddress().toString().toStdString());
            }
        });
    }
    std::uint16_t port() const { return m_socket.localPort(); }
    const std::vector<std::string>& destinations() const { return m_destinations; }

private:
    QUdpSocket m_socket;
    std::vector<std::string> m_destinations;
};

// Uses the same directedBroadcast as the core. Its results are pinned to literal texts in
// DirectedBroadcastSetsTheHostPart, so the other tests can build on it.
CardAddress cardAddress(std::array<std::uint8_t, 4> ip, std::array<std::uint8_t, 4> mask) {
    return {ip, mask, discovery::directedBroadcast(ip, mask)};
}

using SearchNetworkTest = NetworkFixture;

TEST(NetworkCards, DirectedBroadcastSetsTheHostPart) {
    struct Case {
        std::array<std::uint8_t, 4> ip;
        std::array<std::uint8_t, 4> mask;
        std::string broadcast;
    };
    const Case cases[] = {
        {{192, 168, 1, 10}, {255, 255, 255, 0}, "192.168.1.255"},
        {{10, 1, 2, 3}, {255, 255, 0, 0}, "10.1.255.255"},
        {{127, 0, 0, 1}, {255, 0, 0, 0}, "127.255.255.255"},
        {{10, 0, 0, 5}, {255, 255, 255, 255}, "10.0.0.5"},
        {{172, 16, 5, 4}, {255, 255, 255, 252}, "172.16.5.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatIpv4(discovery::directedBroadcast(c.ip, c.mask)), c.broadcast);
    }
}

TEST(NetworkCards, TheSystemListsLoopbackWithItsBroadcast) {
    const auto cards = discovery::systemNetworkCards();
    const NetworkCard* loopback = discovery::findCard(cards, "lo");
    ASSERT_NE(loopback, nullptr);
    const CardAddress expected = cardAddress({127, 0, 0, 1}, {255, 0, 0, 0});
    // Searched for instead of comparing the whole list, because the card may carry more addresses.
    EXPECT_NE(std::find(loopback->addresses.begin(), loopback->addresses.end(), expected),
              loopback->addresses.end());
    EXPECT_EQ(discovery::findCard(cards, "rx5-no-such"), nullptr);
}

// The requests go to the options' broadcast address for all networks, and to every directed
// broadcast address of a chosen card, as often as the search repeats them.
TEST_F(SearchNetworkTest, RequestsGoToTheChosenCardsBroadcastAddresses) {
    struct Case {
        const char* name;
        std::string card;
        int requests;
        std::vector<std::string> destinations;  // in order
    };
    // With two requests the whole set of addresses is sent once and then again, not each address
    // twice in a row. An empty card name stands for all networks.
    const Case cases[] = {
        {"all networks", "", 1, {"127.255.255.255"}},
        {"all networks, three requests",
         "",
         3,
         {"127.255.255.255", "127.255.255.255", "127.255.255.255"}},
        {"loopback card with two networks", "lo", 1, {"127.255.255.255", "127.0.1.255"}},
        {"the same, twice",
         "lo",
         2,
         {"127.255.255.255", "127.0.1.255", "127.255.255.255", "127.0.1.255"}},
    };
    m_networkCards = [] {
        return std::vector<NetworkCard>{{"lo",
                                         {cardAddress({127, 0, 0, 1}, {255, 0, 0, 0}),
                                          cardAddress({127, 0, 1, 1}, {255, 255, 255, 0}),
                                          cardAddress({127, 0, 0, 2}, {255, 0, 0, 0})}}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case starts with no destinations and has its own port. That
        // port and the number of requests are set before makeNetwork, which reads both.
        DestinationRecorder recorder;
        m_sendPort = recorder.port();
        m_searchRequests = c.requests;
        auto network = makeNetwork(1500ms);
        network->setSearchNetwork(c.card);
        // The recorder runs on this thread too, so it gets its datagrams from the events served
        // here.
        searchToEnd(*network);
        EXPECT_EQ(recorder.destinations(), c.destinations);
        EXPECT_TRUE(m_prompter.shown().empty());
    }
}

// A lossy network loses devices to a single request; repeated requests find them all, and each
// device is still listed once.
TEST_F(SearchNetworkTest, RepeatedRequestsFindEveryDeviceOnALossyNetwork) {
    struct Case {
        int dropPercent;
        int requests;
        std::vector<std::string> macs;  // the devices listed
    };
    const std::string a = "00-80-92-00-00-01";
    const std::string b = "00-80-92-00-00-02";
    const std::string c3 = "00-80-92-00-00-03";
    const std::string d = "00-80-92-00-00-04";
    // The lists are exact, so the simulator has to drop requests in a fixed pattern and not at
    // random. At 50% one request finds a and c3, and the second adds b and d. Ten requests at 75%
    // must not list a device twice, and at 100% the list stays empty without any message.
    const Case cases[] = {
        {0, 1, {a, b, c3, d}},  {50, 1, {a, c3}},        {50, 2, {a, b, c3, d}}, {75, 1, {a}},
        {75, 4, {a, b, c3, d}}, {75, 10, {a, b, c3, d}}, {100, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dropPercent << "% lost, " << c.requests << " sent");
        // New devices for each case, so the count of received requests starts at zero. They also
        // listen on a new port, which is why the network is made afterwards.
        startDevices(devsim::makeDevices(4), {.dropRequestsPercent = c.dropPercent});
        m_searchRequests = c.requests;
        auto network = makeNetwork(1500ms);
        searchToEnd(*network);
        std::vector<std::string> macs;
        for (int row = 0; row < network->resultList().rowCount(); ++row) {
            // Taken in row order, so the comparison below checks the order of the list as well as
            // its content.
            macs.push_back(network->resultList().row(row)[discovery::ResultListModel::MacAddress]);
        }
        EXPECT_EQ(macs, c.macs);
        // Dropped requests count as received: at 100% loss with ten requests the count is still
        // 10, although no device is listed.
        EXPECT_EQ(m_devices->searchRequestsReceived(), static_cast<std::size_t>(c.requests));
        EXPECT_TRUE(m_prompter.shown().empty());
    }
}

TEST_F(SearchNetworkTest, SearchAndSettingGoOutOfTheChosenCard) {
    startDevices(devsim::makeDevices(2));
    // The name has to be that of a real interface, while the address list is the test's own. Its
    // single address leads to 127.255.255.255.
    m_networkCards = [] {
        return std::vector<NetworkCard>{{"lo", {cardAddress({127, 0, 0, 1}, {255, 0, 0, 0})}}};
    };
    auto network = makeNetwork();
    network->setSearchNetwork("lo");
    searchToEnd(*network);
    ASSERT_EQ(network->resultList().rowCount(), 2);
    // The second device is chosen, so a setting that went to the first one would show at the end.
    // The order is fixed: the search fills the list, the selection names the row, and the entry is
    // checked before the setting is sent.
    ASSERT_TRUE(network->selectByMacText("00-80-92-00-00-02"));
    ASSERT_EQ(
        network->acceptSettingEntry({{10, 0, 0, 20}, {255, 255, 255, 0}}, "vyx-user", "qmr-tulvex"),
        std::nullopt);
    std::optional<SettingOutcome> outcome;
    // Connected before startSetting so that the report cannot be missed. The optional stays empty
    // until then, which tells "no report yet" from any outcome.
    QObject::connect(network.get(), &discovery::NetworkInitialization::settingReplyReported,
                     [&](SettingOutcome reported) { outcome = reported; });
    ASSERT_EQ(network->startSetting(), SettingStart::Sent);
    ASSERT_TRUE(pollUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, SettingOutcome::Completed);
    // Index 1 is the device whose MAC ends in 02; its own state must now hold the new address.
    EXPECT_EQ(m_devices->devices()[1].ip, (std::array<std::uint8_t, 4>{10, 0, 0, 20}));
}

// A card that is gone or cannot be bound: the search does not start, the last results stay.
TEST_F(SearchNetworkTest, ACardThatCannotBeUsedIsReported) {
    struct Case {
        std::string card;
        std::string message;
    };
    // The first card is not in the list and the second is there without an address; both give the
    // same message. The third has an address, but the system knows no such interface, so the
    // failure comes only when it is put to use.
    const Case cases[] = {
        {"rx5-gone0", "No network card \"rx5-gone0\" is up with an IPv4 address."},
        {"rx5-bare0", "No network card \"rx5-bare0\" is up with an IPv4 address."},
        {"rx5-fake0", "The network card \"rx5-fake0\" cannot be used: No such device"},
    };
    startDevices(devsim::makeDevices(1));
    m_networkCards = [] {
        return std::vector<NetworkCard>{
            {"rx5-bare0", {}}, {"rx5-fake0", {cardAddress({127, 0, 0, 1}, {255, 0, 0, 0})}}};
    };
    auto network = makeNetwork();
    // This search runs with no card chosen and gives the one row that the refused searches below
    // must leave in place.
    searchToEnd(*network);
    ASSERT_EQ(network->resultList().rowCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        // The record is compared as a whole, so it is emptied before each of the two steps;
        // otherwise the message of one would count for the other.
        m_prompter.clear();
        network->setSearchNetwork(c.card);
        // Called directly, because searchToEnd asserts that the search is running and waits for
        // its end.
        network->startSearch();
        EXPECT_EQ(m_prompter.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(network->mode(), SearchMode::Idle);
        EXPECT_EQ(network->resultList().rowCount(), 1);
        m_prompter.clear();
        // A device is selected, so the setting that follows fails because of the card and not for
        // lack of a selection.
        ASSERT_TRUE(network->selectByMacText("00-80-92-00-00-01"));
        EXPECT_EQ(network->startSetting(), SettingStart::Failed);
        EXPECT_EQ(m_prompter.texts(), std::vector<std::string>{c.message});
    }
    // The one request is that of the first search; nothing from the three cases may have reached
    // the device.
    EXPECT_EQ(m_devices->searchRequestsReceived(), 1u);
    EXPECT_TRUE(m_devices->receivedSettings().empty());
}

}  // namespace
}  // namespace rx5::test
