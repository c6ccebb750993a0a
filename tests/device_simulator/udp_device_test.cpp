// The UDP side of the simulated RX-5, driven over loopback with plain sockets. Expected datagrams
// are written out from the wire layouts of search and setting, not built by the device's code.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <set>
#include <thread>

#include "devsim/udp_device.h"
#include "tests/support/poll_until.h"
#include "udp_test_client.h"

namespace rx5::test {
namespace {

using devsim::SimulatedDevice;
using devsim::UdpDevice;
using devsim::UdpDeviceOptions;
using devsim::UdpFaults;

// Waits: a datagram on loopback arrives in microseconds; these bound a broken device.
constexpr auto kReplyTimeout = 3000ms;
// How long a test listens when it expects nothing; a passing check of that kind costs this whole
// time, so keep it short.
constexpr auto kQuiet = 300ms;

// Gives 48 consecutive values, so a shifted, swapped or missing byte shows up in a comparison:
// 0x01 runs to 0x30 and 0xA0 to 0xCF. The cast wraps past 0xFF back to 0x00.
std::array<std::uint8_t, 48> dataFrom(std::uint8_t first) {
    std::array<std::uint8_t, 48> data{};
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(first + i);
    }
    return data;
}

// Login and password are not named here, so they keep the defaults of SimulatedDevice.
SimulatedDevice deviceA() {
    return {.mac = {0x00, 0x80, 0x92, 0x12, 0x34, 0x56},
            .ip = {192, 168, 1, 200},
            .mask = {255, 255, 255, 0},
            .deviceData = dataFrom(0x01)};
}

// Differs from deviceA() in MAC, address, mask and data, so replies that mix up fields of the two
// devices cannot match.
SimulatedDevice deviceB() {
    return {.mac = {0x00, 0x80, 0x92, 0xab, 0xcd, 0xef},
            .ip = {10, 0, 0, 7},
            .mask = {255, 255, 0, 0},
            .deviceData = dataFrom(0xA0)};
}

// A 128-byte search reply: `head` (bytes 0-23), the device data dataFrom(firstData) (24-71),
// then zeros (72-127).
Datagram searchReplyOf(Datagram head, std::uint8_t firstData) {
    const auto data = dataFrom(firstData);
    head.insert(head.end(), data.begin(), data.end());
    // Sets the length to 128 whatever came before, here 24 + 48 = 72 bytes plus 56 zeros. A head
    // that is not exactly 24 bytes long would therefore shift the device data without changing the
    // total size.
    head.resize(128, 0x00);
    return head;
}

// The replies of deviceA() and deviceB(), written out byte for byte up to the device data.
Datagram replyA() {
    return searchReplyOf({0x05, 0x00, 0x10, 0x01,              // header: reply to search
                          0x00, 0x80, 0x92, 0x12, 0x34, 0x56,  // MAC
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 10-15
                          192,  168,  1,    200,               // IP
                          255,  255,  255,  0},                // mask
                         0x01);
}

Datagram replyB() {
    return searchReplyOf({0x05, 0x00, 0x10, 0x01, 0x00, 0x80, 0x92, 0xab, 0xcd, 0xef, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 10,   0,    0,    7,    255,  255,  0,    0},
                         0xA0);
}

// Drops the sender's endpoint but keeps the order of arrival, so comparisons with the result check
// the order of the replies too.
std::vector<Datagram> payloads(const std::vector<Received>& received) {
    std::vector<Datagram> out;
    for (const auto& r : received) {
        out.push_back(r.data);
    }
    return out;
}

class UdpDeviceTest : public ::testing::Test {
protected:
    // Builds the device and checks that it listens. A test may call this again: the new device is
    // built before the old one is destroyed, which works because each takes its own port.
    void start(std::vector<SimulatedDevice> devices, UdpFaults faults = {}) {
        UdpDeviceOptions options;
        // Port 0 lets the system pick a free port, so tests do not collide with each other or with
        // a running simulator; the real number comes from port().
        options.listenPort = 0;
        // Listening on all addresses lets the same socket receive both the unicast and the
        // broadcast datagrams of the tests.
        options.listenAddress = "0.0.0.0";
        options.devices = std::move(devices);
        options.faults = faults;
        m_device = std::make_unique<UdpDevice>(std::move(options));
        ASSERT_TRUE(m_device->listening()) << m_device->errorText();
        ASSERT_NE(m_device->port(), 0);
    }

    // Valid only after start(), as the pointer is null until then. The same holds for unicast()
    // and broadcast(), which need the port.
    UdpDevice& device() { return *m_device; }
    asio::ip::udp::endpoint unicast() const { return loopback(m_device->port()); }
    asio::ip::udp::endpoint broadcast() const { return loopbackBroadcast(m_device->port()); }

    std::vector<Received> search(std::size_t expected) {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_client.send(broadcast(), searchRequest()));
        return m_client.receiveCount(expected, kReplyTimeout, kQuiet);
    }

    std::unique_ptr<UdpDevice> m_device;
    // GoogleTest builds a new fixture for each test, so each one begins with its own client socket
    // and reads no late replies to an earlier test.
    UdpTestClient m_client;
};

// ---- search ---------------------------------------------------------------------------------

TEST_F(UdpDeviceTest, SearchReplyLayoutByteForByte) {
    // The replies must come in the order in which the devices are given here, and one datagram
    // counts as one request although two devices answer it.
    start({deviceA(), deviceB()});
    const auto replies = search(2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(hex(replies[0].data), hex(replyA()));
    EXPECT_EQ(hex(replies[1].data), hex(replyB()));
    EXPECT_EQ(device().searchRequestsReceived(), 1u);
}

TEST_F(UdpDeviceTest, SearchByUnicastIsAnsweredToo) {
    start({deviceA(), deviceB()});
    // One datagram to the single port reaches both simulated devices, so unicast brings two
    // replies as well.
    ASSERT_TRUE(m_client.send(unicast(), searchRequest()));
    const auto replies = m_client.receiveCount(2, kReplyTimeout, kQuiet);
    EXPECT_EQ(payloads(replies), (std::vector<Datagram>{replyA(), replyB()}));
}

TEST_F(UdpDeviceTest, RepliesGoToTheRequestersAddressAndPort) {
    start({deviceA(), deviceB()});
    // A second client on the same host shows that replies follow the sender's port, not just its
    // address. The roles are then swapped, so that a device which remembers only its first
    // requester would fail.
    UdpTestClient other;
    ASSERT_NE(other.port(), m_client.port());

    const auto replies = search(2);
    ASSERT_EQ(replies.size(), 2u);
    for (const auto& reply : replies) {
        EXPECT_EQ(reply.from, unicast()) << "replies come from the device port";
    }
    EXPECT_FALSE(other.receive(kQuiet)) << "a bystander's port gets nothing";

    ASSERT_TRUE(other.send(broadcast(), searchRequest()));
    EXPECT_EQ(other.receiveCount(2, kReplyTimeout, kQuiet).size(), 2u);
    EXPECT_FALSE(m_client.receive(kQuiet));
    EXPECT_EQ(device().searchRequestsReceived(), 2u);
}

TEST_F(UdpDeviceTest, DeviceBoundToLoopbackAddressAnswersUnicast) {
    UdpDeviceOptions options;
    options.listenPort = 0;
    options.listenAddress = "127.0.0.1";
    options.devices = {deviceA()};
    UdpDevice bound(std::move(options));
    ASSERT_TRUE(bound.listening()) << bound.errorText();
    ASSERT_TRUE(m_client.send(loopback(bound.port()), searchRequest()));
    const auto replies = m_client.receiveCount(1, kReplyTimeout, kQuiet);
    EXPECT_EQ(payloads(replies), std::vector<Datagram>{replyA()});
}

// What counts as a search request: a real device is tolerant of length and byte 1, not of the
// header bytes. Each case is followed by a proper request, so "no reply" needs no long wait:
// only the proper request's replies may arrive.
struct RequestCase {
    const char* name;
    Datagram request;
    // Also decides whether the request counts: a datagram that is not answered must not raise
    // searchRequestsReceived().
    bool answered;
};

// Test names in listings show the case name, not the bytes of the case.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchRequestTest : public UdpDeviceTest,
                          public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SearchRequestTest, AnsweredOnlyWhenTheHeaderSaysSearch) {
    start({deviceA()});
    ASSERT_TRUE(m_client.send(broadcast(), GetParam().request));
    ASSERT_TRUE(m_client.send(broadcast(), searchRequest()));
    // There is one device, so an accepted case brings two equal replies, its own and that of the
    // proper request. "byte0" must bring one reply and a count of one.
    const std::size_t expected = GetParam().answered ? 2 : 1;
    const auto replies = m_client.receiveCount(expected, kReplyTimeout, kQuiet);
    EXPECT_EQ(payloads(replies), std::vector<Datagram>(expected, replyA()));
    EXPECT_EQ(device().searchRequestsReceived(), expected);
}

// The size only pads with zeros and never cuts: four listed bytes with size 16 get 12 zeros, while
// six bytes with the default 0 stay six.
Datagram bytes(std::initializer_list<std::uint8_t> list, std::size_t size = 0) {
    Datagram d(list);
    if (size > d.size()) {
        d.resize(size, 0x00);
    }
    return d;
}

// "only4" and "three" mark the shortest length that is answered, 4 bytes. "aReply" has 0x10 in
// byte 2, so a device does not answer another device's reply. The case names become part of the
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, SearchRequestTest,
    ::testing::Values(RequestCase{"exact16", bytes({0x05, 0x00, 0x00, 0x01}, 16), true},
                      RequestCase{"only4", bytes({0x05, 0x00, 0x00, 0x01}), true},
                      RequestCase{"long128", bytes({0x05, 0x00, 0x00, 0x01}, 128), true},
                      RequestCase{"byte1Set", bytes({0x05, 0x7F, 0x00, 0x01}, 16), true},
                      RequestCase{"trailingJunk", bytes({0x05, 0x00, 0x00, 0x01, 0xFF, 0xFF}),
                                  true},
                      RequestCase{"three", bytes({0x05, 0x00, 0x00}), false},
                      RequestCase{"empty", Datagram{}, false},
                      RequestCase{"byte0", bytes({0x06, 0x00, 0x00, 0x01}, 16), false},
                      RequestCase{"aReply", bytes({0x05, 0x00, 0x10, 0x01}, 128), false},
                      RequestCase{"command3", bytes({0x05, 0x00, 0x00, 0x03}, 16), false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fault switches -------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    UdpFaults faults;
    // What one search brings for deviceA() and deviceB(), in order.
    std::vector<Datagram> expected;
};

// Works on its own copy, so the caller's datagram stays as it was. The index is not checked and
// must lie inside the datagram.
Datagram with(Datagram d, std::size_t index, std::uint8_t value) {
    d[index] = value;
    return d;
}

// Keeps the 128 bytes of a reply and adds 72 bytes of 0xEE. They are not zero, so they cannot be
// mistaken for the reply's own zero padding.
Datagram longer(Datagram d) {
    d.resize(200, 0xEE);
    return d;
}

// The pointer to member selects the one switch to turn on. It fits bool members only, so a numeric
// fault such as dropRequestsPercent has to be set by hand.
UdpFaults only(bool UdpFaults::*field) {
    UdpFaults faults;
    faults.*field = true;
    return faults;
}

// Gives each fault on its own and two pairs that show how faults combine. A reply cut to 4 bytes
// still carries the changed byte 1, and the empty datagram comes once per search, ahead of the
// replies, even when each reply is doubled.
std::vector<FaultCase> faultCases() {
    const Datagram shortReply = {0x05, 0x00, 0x10, 0x01};
    UdpFaults shortAndByte1;
    shortAndByte1.shortReply = true;
    shortAndByte1.nonZeroByte1 = true;
    UdpFaults emptyAndDuplicate;
    emptyAndDuplicate.emptyDatagram = true;
    emptyAndDuplicate.duplicateReplies = true;
    return {
        {"none", UdpFaults{}, {replyA(), replyB()}},
        {"duplicateReplies",
         only(&UdpFaults::duplicateReplies),
         {replyA(), replyA(), replyB(), replyB()}},
        {"wrongHeader",
         only(&UdpFaults::wrongHeader),
         {with(replyA(), 3, 0x02), with(replyB(), 3, 0x02)}},
        {"emptyDatagram", only(&UdpFaults::emptyDatagram), {Datagram{}, replyA(), replyB()}},
        {"shortReply", only(&UdpFaults::shortReply), {shortReply, shortReply}},
        {"longReply", only(&UdpFaults::longReply), {longer(replyA()), longer(replyB())}},
        {"nonZeroByte1",
         only(&UdpFaults::nonZeroByte1),
         {with(replyA(), 1, 0x5A), with(replyB(), 1, 0x5A)}},
        {"silent", only(&UdpFaults::silent), {}},
        {"busyLeavesSearchAlone", only(&UdpFaults::busy), {replyA(), replyB()}},
        {"shortWithByte1", shortAndByte1, {{0x05, 0x5A, 0x10, 0x01}, {0x05, 0x5A, 0x10, 0x01}}},
        {"emptyThenDuplicates",
         emptyAndDuplicate,
         {Datagram{}, replyA(), replyA(), replyB(), replyB()}},
    };
}

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs one table through two tests, so faults given at construction and faults switched on later
// must have the same effect.
class FaultTest : public UdpDeviceTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, SetAtConstruction) {
    start({deviceA(), deviceB()}, GetParam().faults);
    const auto replies = search(GetParam().expected.size());
    EXPECT_EQ(payloads(replies), GetParam().expected);
    // Polled because a silent device sends nothing that would show the request has been handled.
    // The request must be counted even then.
    EXPECT_TRUE(pollUntil([&] { return device().searchRequestsReceived() == 1; }));
}

TEST_P(FaultTest, SetWhileRunningActsFromTheNextDatagram) {
    start({deviceA(), deviceB()});
    // A fault-free search first shows that the later difference comes from setFaults() alone.
    EXPECT_EQ(search(2).size(), 2u);
    device().setFaults(GetParam().faults);
    EXPECT_EQ(payloads(search(GetParam().expected.size())), GetParam().expected);
    device().setFaults(UdpFaults{});
    // Clearing the faults must bring back the plain replies, so no fault may leave lasting changes
    // in the device.
    EXPECT_EQ(payloads(search(2)), (std::vector<Datagram>{replyA(), replyB()}));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A lossy segment: each device loses its share of the search requests, evenly and the same on
// every run, so that a test knows which devices a search finds.
TEST_F(UdpDeviceTest, DropRequestsLosesAnEvenShareOfSearchesPerDevice) {
    struct Case {
        int percent;
        // The devices (by the last byte of their MAC) that answer the first four searches.
        std::vector<std::set<std::uint8_t>> answering;
    };
    // Each row spreads the loss over four searches. At 50 percent, devices 1 and 3 answer the
    // first and third search and 2 and 4 the others, so each answers two of four. At 75 percent
    // each device answers exactly one.
    const Case cases[] = {
        {0, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}},
        {50, {{1, 3}, {2, 4}, {1, 3}, {2, 4}}},
        {75, {{1}, {4}, {3}, {2}}},
        {100, {{}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        UdpFaults faults;
        faults.dropRequestsPercent = c.percent;
        // A new device for each percentage, so every row starts from its first search and not from
        // where the row before it stopped.
        start(devsim::makeDevices(4), faults);
        for (const auto& expected : c.answering) {
            std::set<std::uint8_t> answered;
            for (const Received& reply : search(expected.size())) {
                // Byte 9 is the last byte of the MAC, which fills bytes 4 to 9. at() throws on a
                // reply that is too short, which fails the test instead of reading past the end.
                answered.insert(reply.data.at(9));
            }
            EXPECT_EQ(answered, expected);
        }
        // Lost searches are counted too: even at 100 percent, where no device answers, the count
        // is 4.
        EXPECT_EQ(device().searchRequestsReceived(), 4u);
    }
}

TEST_F(UdpDeviceTest, BurstOf256RepliesArrivesWhole) {
    // One request sets off 256 x 128 = 32768 bytes of replies at once, which the client's receive
    // buffer has to hold until they are read.
    start(devsim::makeDevices(256));
    const auto replies = search(256);
    ASSERT_EQ(replies.size(), 256u);
    // Whole datagrams are compared, so 256 distinct ones prove that no reply stands in for another
    // that was lost.
    std::set<Datagram> distinct;
    for (const auto& r : replies) {
        EXPECT_EQ(r.data.size(), 128u);
        distinct.insert(r.data);
    }
    EXPECT_EQ(distinct.size(), 256u);
}

TEST_F(UdpDeviceTest, SetFaultsFromAnotherThreadWhileSearching) {
    start(devsim::makeDevices(4));
    std::atomic<bool> stop{false};
    // Calls setFaults() without pause while the device answers searches, so that both threads use
    // the faults at the same time. The lambda refers to the local stop flag, so the thread has to
    // be joined before the test returns.
    std::thread toggler([&] {
        bool on = false;
        while (!stop.load()) {
            UdpFaults faults;
            faults.duplicateReplies = on;
            // Exactly one of the two faults is on at any time, and neither removes a reply, so a
            // search still brings at least four.
            faults.longReply = !on;
            device().setFaults(faults);
            on = !on;
            std::this_thread::yield();
        }
    });
    constexpr std::size_t kSearches = 20;
    for (std::size_t i = 0; i < kSearches; ++i) {
        ASSERT_TRUE(m_client.send(unicast(), searchRequest()));
        // Four or eight replies, depending on the faults the device took.
        EXPECT_GE(m_client.receiveCount(4, kReplyTimeout, 20ms).size(), 4u);
    }
    stop = true;
    toggler.join();
    // Doubled replies must not be counted as further requests, so the total stays exact however
    // the threads interleave.
    EXPECT_EQ(device().searchRequestsReceived(), kSearches);
}

// ---- setting --------------------------------------------------------------------------------

SettingFields fieldsFor(const SimulatedDevice& d) {
    // Copies the device's present values, login included, so the setting would be accepted and
    // change nothing. Each test then alters just the fields it is about.
    SettingFields f;
    f.mac = d.mac;
    f.loginId = d.loginId;
    f.password = d.password;
    f.ip = d.ip;
    f.mask = d.mask;
    f.deviceData = d.deviceData;
    return f;
}

// Sixteen bytes: 05 00 10 02, the result code, then zeros. The tests expect 0x00 for an applied
// setting, 0xFF for a wrong login and 0xFE for a busy device.
Datagram settingReply(std::uint8_t result) {
    Datagram r(16, 0x00);
    r[0] = 0x05;
    r[2] = 0x10;
    r[3] = 0x02;
    r[4] = result;
    return r;
}

// Compares field by field. A field added to SimulatedDevice has to be added here too, or the tests
// for unchanged devices will not notice when it changes.
bool sameDevice(const SimulatedDevice& a, const SimulatedDevice& b) {
    return a.mac == b.mac && a.ip == b.ip && a.mask == b.mask && a.deviceData == b.deviceData &&
           a.loginId == b.loginId && a.password == b.password;
}

TEST_F(UdpDeviceTest, SettingIsAppliedAndAnswered00) {
    const auto before = devsim::makeDevices(3);
    start(before);
    // The middle one of three devices is changed, so a setting applied to a neighbour on either
    // side is noticed.
    auto fields = fieldsFor(before[1]);
    fields.ip = {172, 16, 5, 9};
    fields.mask = {255, 255, 0, 0};
    fields.deviceData = dataFrom(0x40);
    const auto datagram = settingDatagram(fields);
    ASSERT_TRUE(m_client.send(broadcast(), datagram));

    const auto reply = m_client.receive(kReplyTimeout);
    ASSERT_TRUE(reply);
    EXPECT_EQ(hex(reply->data), hex(settingReply(0x00)));
    EXPECT_EQ(reply->from, unicast());

    // Read without polling: the test relies on the change being in place by the time the reply
    // arrives.
    const auto after = device().devices();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(sameDevice(after[0], before[0]));
    EXPECT_TRUE(sameDevice(after[2], before[2]));
    EXPECT_EQ(after[1].ip, fields.ip);
    EXPECT_EQ(after[1].mask, fields.mask);
    EXPECT_EQ(after[1].deviceData, fields.deviceData);
    EXPECT_EQ(after[1].mac, before[1].mac);
    // The record has to hold the datagram exactly as it was sent, not a parsed or rebuilt form.
    EXPECT_EQ(device().receivedSettings(), std::vector<Datagram>{datagram});

    // The next search finds the device at its new address.
    const auto replies = search(3);
    ASSERT_EQ(replies.size(), 3u);
    // The changed device is still the second to reply, because a setting must not alter the order
    // of the devices.
    const Datagram& changed = replies[1].data;
    // In the reply, bytes 16-19 hold the address, 20-23 the mask and 24-71 the device data.
    EXPECT_EQ(Datagram(changed.begin() + 16, changed.begin() + 20), Datagram({172, 16, 5, 9}));
    EXPECT_EQ(Datagram(changed.begin() + 20, changed.begin() + 24), Datagram({255, 255, 0, 0}));
    EXPECT_EQ(Datagram(changed.begin() + 24, changed.begin() + 72),
              Datagram(fields.deviceData.begin(), fields.deviceData.end()));
}

struct LoginCase {
    const char* name;
    std::string deviceLogin;
    std::string devicePassword;
    std::string sentLogin;  // written into the 16-byte field as is
    std::string sentPassword;
    // The code expected in byte 4 of the reply. It also selects the second check: 0x00 means the
    // new address is in place, any other value that nothing has changed.
    std::uint8_t result;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingLoginTest : public UdpDeviceTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SettingLoginTest, ResultAndChange) {
    const auto& c = GetParam();
    // The element is copied out, since the vector returned by makeDevices() is gone at the end of
    // this statement.
    auto target = devsim::makeDevices(1)[0];
    target.loginId = c.deviceLogin;
    target.password = c.devicePassword;
    start({target});
    auto fields = fieldsFor(target);
    fields.loginId = c.sentLogin;
    fields.password = c.sentPassword;
    // An address that differs from the device's own makes an accepted setting visible.
    fields.ip = {10, 9, 8, 7};
    ASSERT_TRUE(m_client.send(unicast(), settingDatagram(fields)));
    const auto reply = m_client.receive(kReplyTimeout);
    ASSERT_TRUE(reply);
    EXPECT_EQ(hex(reply->data), hex(settingReply(c.result)));
    const auto now = device().devices()[0];
    if (c.result == 0x00) {
        EXPECT_EQ(now.ip, fields.ip);
    } else {
        EXPECT_TRUE(sameDevice(now, target)) << "a refused setting changes nothing";
    }
}

// The refused cases differ by a missing, changed or extra character, or by case, so neither a
// prefix nor a caseless comparison passes. "textEndsAtNul" gives the string lengths because a
// plain literal would stop at the NUL: 8 characters, the NUL and 4 more make 13. Text after the
// NUL must be ignored. Fifteen characters leave room for one NUL in the 16-byte field.
INSTANTIATE_TEST_SUITE_P(
    Logins, SettingLoginTest,
    ::testing::Values(
        LoginCase{"factoryDefault", "vyx-user", "qmr-tulvex", "vyx-user", "qmr-tulvex", 0x00},
        LoginCase{"wrongLogin", "vyx-user", "qmr-tulvex", "vyx-usr", "qmr-tulvex", 0xFF},
        LoginCase{"wrongPassword", "vyx-user", "qmr-tulvex", "vyx-user", "qmr-tulvez", 0xFF},
        LoginCase{"loginPrefix", "vyx-user", "qmr-tulvex", "vyx-use", "qmr-tulvex", 0xFF},
        LoginCase{"loginLonger", "vyx-user", "qmr-tulvex", "vyx-user2", "qmr-tulvex", 0xFF},
        LoginCase{"caseMatters", "vyx-user", "qmr-tulvex", "VYX-USER", "qmr-tulvex", 0xFF},
        LoginCase{"emptyFields", "vyx-user", "qmr-tulvex", "", "", 0xFF},
        LoginCase{"emptyLoginDevice", "", "", "", "", 0x00},
        LoginCase{"textEndsAtNul", "vyx-user", "qmr-tulvex", std::string("vyx-user\0junk", 13),
                  std::string("qmr-tulvex\0\x7f", 12), 0x00},
        LoginCase{"fifteenBytes", "abcdefghijklmno", "pqrstuvwxyz0123", "abcdefghijklmno",
                  "pqrstuvwxyz0123", 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UdpDeviceTest, BusyAnswersFEAndChangesNothing) {
    const auto before = devsim::makeDevices(2);
    start(before, {.busy = true});
    auto fields = fieldsFor(before[0]);
    fields.ip = {10, 20, 30, 40};
    ASSERT_TRUE(m_client.send(broadcast(), settingDatagram(fields)));
    const auto reply = m_client.receive(kReplyTimeout);
    ASSERT_TRUE(reply);
    EXPECT_EQ(hex(reply->data), hex(settingReply(0xFE)));
    EXPECT_TRUE(sameDevice(device().devices()[0], before[0]));
    // A refused setting is recorded as well. No polling is needed, because the reply has already
    // shown that the datagram was handled.
    EXPECT_EQ(device().receivedSettings().size(), 1u);

    // Busy wins over a wrong login: the device does not even look.
    fields.password = "nope";
    ASSERT_TRUE(m_client.send(broadcast(), settingDatagram(fields)));
    const auto second = m_client.receive(kReplyTimeout);
    ASSERT_TRUE(second);
    EXPECT_EQ(hex(second->data), hex(settingReply(0xFE)));
}

TEST_F(UdpDeviceTest, UnknownMacGetsNoReply) {
    const auto before = devsim::makeDevices(2);
    start(before);
    auto fields = fieldsFor(before[0]);
    // No simulated device has this MAC, while the login is still correct, so only the address can
    // explain the missing reply.
    fields.mac = {0x00, 0x80, 0x92, 0xde, 0xad, 0x00};
    fields.ip = {10, 20, 30, 40};
    const auto datagram = settingDatagram(fields);
    ASSERT_TRUE(m_client.send(broadcast(), datagram));
    EXPECT_FALSE(m_client.receive(kQuiet)) << "another device's business";
    // With no reply to wait for, the record is the sign that the datagram was handled. Only after
    // that does it mean anything to find the devices unchanged.
    EXPECT_TRUE(pollUntil([&] { return device().receivedSettings().size() == 1; }));
    EXPECT_EQ(device().receivedSettings()[0], datagram);
    EXPECT_TRUE(sameDevice(device().devices()[0], before[0]));
    EXPECT_TRUE(sameDevice(device().devices()[1], before[1]));
}

TEST_F(UdpDeviceTest, SilentDeviceNeitherAnswersNorChanges) {
    const auto before = devsim::makeDevices(1);
    start(before, {.silent = true});
    // The MAC and login are correct, so the silent switch alone has to keep the setting from
    // taking effect.
    auto fields = fieldsFor(before[0]);
    fields.ip = {10, 20, 30, 40};
    ASSERT_TRUE(m_client.send(broadcast(), settingDatagram(fields)));
    EXPECT_FALSE(m_client.receive(kQuiet));
    EXPECT_TRUE(pollUntil([&] { return device().receivedSettings().size() == 1; }));
    EXPECT_TRUE(sameDevice(device().devices()[0], before[0]));
}

TEST_F(UdpDeviceTest, MalformedSettingIsRecordedButNotActedOn) {
    const auto before = devsim::makeDevices(1);
    start(before);
    auto fields = fieldsFor(before[0]);
    fields.ip = {10, 20, 30, 40};
    auto shortDatagram = settingDatagram(fields);
    // The login and MAC stay right in both datagrams. One fails by its length alone, 127 bytes,
    // the other by byte 2, where 0x10 marks a reply.
    shortDatagram.resize(127);
    auto replyLike = settingDatagram(fields);
    replyLike[2] = 0x10;
    ASSERT_TRUE(m_client.send(unicast(), shortDatagram));
    ASSERT_TRUE(m_client.send(unicast(), replyLike));
    EXPECT_FALSE(m_client.receive(kQuiet));
    EXPECT_TRUE(pollUntil([&] { return device().receivedSettings().size() == 2; }));
    // Both are kept unaltered and in order of arrival, the short one without padding.
    EXPECT_EQ(device().receivedSettings(), (std::vector<Datagram>{shortDatagram, replyLike}));
    EXPECT_TRUE(sameDevice(device().devices()[0], before[0]));
}

// ---- life cycle -----------------------------------------------------------------------------

TEST(UdpDeviceLifeTest, BusyPortIsReportedNotThrown) {
    asio::io_context io;
    // Takes a free port and holds it until the end of the test, so the device's attempt to bind
    // the same port must fail.
    asio::ip::udp::socket holder(io, asio::ip::udp::endpoint(asio::ip::udp::v4(), 0));
    UdpDeviceOptions options;
    options.listenPort = holder.local_endpoint().port();
    options.devices = devsim::makeDevices(1);
    UdpDevice device(std::move(options));
    EXPECT_FALSE(device.listening());
    // After a failed start the port reads 0, not the number that was asked for.
    EXPECT_EQ(device.port(), 0);
    EXPECT_NE(device.errorText(), "");
}

TEST(UdpDeviceLifeTest, BadListenAddressIsReported) {
    UdpDeviceOptions options;
    options.listenPort = 0;
    options.listenAddress = "not-an-address";
    UdpDevice device(std::move(options));
    EXPECT_FALSE(device.listening());
    // The message has to repeat the address as given, so the user can see which setting was wrong.
    EXPECT_NE(device.errorText().find("not-an-address"), std::string::npos);
}

TEST(UdpDeviceLifeTest, StartsAndStopsRepeatedly) {
    for (int i = 0; i < 20; ++i) {
        UdpDeviceOptions options;
        options.listenPort = 0;
        options.devices = devsim::makeDevices(2);
        UdpDevice device(std::move(options));
        ASSERT_TRUE(device.listening()) << device.errorText();
        // Even rounds send a request and destroy the device without reading the replies, so it may
        // have to stop in the middle of its work. Odd rounds stop a device that has received
        // nothing.
        if (i % 2 == 0) {
            UdpTestClient client;
            ASSERT_TRUE(client.send(loopback(device.port()), searchRequest()));
        }
    }
}

// ---- makeDevices ----------------------------------------------------------------------------

std::uint32_t value(const std::array<std::uint8_t, 4>& a) {
    return (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) |
           a[3];
}

TEST(MakeDevicesTest, ThreeHundredAreDistinctAndUsable) {
    const auto devices = devsim::makeDevices(300);
    ASSERT_EQ(devices.size(), 300u);
    std::set<std::array<std::uint8_t, 6>> macs;
    std::set<std::array<std::uint8_t, 4>> ips;
    std::set<std::array<std::uint8_t, 48>> data;
    std::set<std::uint8_t> thirdOctets;
    std::set<std::uint32_t> masks;
    std::set<double> sortKeys;
    // Pairs the address with the first four MAC bytes only. Devices that differ just in the last
    // two bytes have to be told apart by their address.
    std::set<std::pair<std::array<std::uint8_t, 4>, std::uint32_t>> searchKeys;
    for (const auto& d : devices) {
        macs.insert(d.mac);
        ips.insert(d.ip);
        data.insert(d.deviceData);
        thirdOctets.insert(d.ip[2]);
        masks.insert(value(d.mask));
        EXPECT_EQ(d.ip[0], 10);
        EXPECT_EQ(d.loginId, "vyx-user");
        EXPECT_EQ(d.password, "qmr-tulvex");
        // A usable host address under its mask (not the net's own address, not its broadcast).
        const auto ip = value(d.ip);
        const auto mask = value(d.mask);
        EXPECT_NE(ip | mask, 0xFFFFFFFFu) << "host part all ones";
        EXPECT_NE(ip | mask, mask) << "host part zero";
        // The search page's sort key and repeat test must tell every device apart.
        sortKeys.insert(d.ip[0] * 16581375.0 + d.ip[1] * 65025.0 + d.ip[2] * 255.0 + d.ip[3]);
        searchKeys.insert({d.ip, value({d.mac[0], d.mac[1], d.mac[2], d.mac[3]})});
    }
    EXPECT_EQ(macs.size(), 300u);
    EXPECT_EQ(ips.size(), 300u);
    EXPECT_EQ(data.size(), 300u);
    EXPECT_EQ(sortKeys.size(), 300u);
    EXPECT_EQ(searchKeys.size(), 300u);
    EXPECT_GE(thirdOctets.size(), 2u) << "more than one 10.0.x block";
    // Both mask lengths must occur, so that a search over these devices shows more than one kind
    // of network.
    EXPECT_TRUE(masks.contains(0xFFFFFF00u));
    EXPECT_TRUE(masks.contains(0xFFFF0000u));
}

TEST(MakeDevicesTest, AThousandAreDistinct) {
    // A thousand devices need more than one varying byte in the MAC and in the data, as a single
    // byte has only 256 values.
    const auto devices = devsim::makeDevices(1000);
    std::set<std::array<std::uint8_t, 6>> macs;
    std::set<std::array<std::uint8_t, 4>> ips;
    std::set<std::array<std::uint8_t, 48>> data;
    for (const auto& d : devices) {
        macs.insert(d.mac);
        ips.insert(d.ip);
        data.insert(d.deviceData);
    }
    EXPECT_EQ(macs.size(), 1000u);
    EXPECT_EQ(ips.size(), 1000u);
    EXPECT_EQ(data.size(), 1000u);
    EXPECT_TRUE(devsim::makeDevices(0).empty());
}

}  // namespace
}  // namespace rx5::test
