// Option parsing of rx5-devsim, as tables of good and bad command lines.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "devsim/devsim_options.h"

namespace {

using devsim::DevsimOptions;
using devsim::parseDevsimOptions;
using devsim::UdpFaults;
using Bytes4 = std::array<std::uint8_t, 4>;
using Bytes6 = std::array<std::uint8_t, 6>;

// Writes the faults that are set as one comma-separated text in a fixed order, so a single
// comparison covers them all and also catches a fault nobody asked for. No faults give an empty
// text.
std::string faultText(const UdpFaults& f) {
    std::string text;
    const auto add = [&](bool on, const char* name) {
        if (on) {
            text += text.empty() ? "" : ",";
            text += name;
        }
    };
    add(f.duplicateReplies, "duplicateReplies");
    add(f.wrongHeader, "wrongHeader");
    add(f.emptyDatagram, "emptyDatagram");
    add(f.shortReply, "shortReply");
    add(f.longReply, "longReply");
    add(f.nonZeroByte1, "nonZeroByte1");
    add(f.silent, "silent");
    add(f.busy, "busy");
    // Zero means that no requests are dropped and adds nothing. With busy set and 50 percent the
    // text is "busy,drop50".
    if (f.dropRequestsPercent != 0) {
        text += (text.empty() ? "drop" : ",drop") + std::to_string(f.dropRequestsPercent);
    }
    return text;
}

// The member defaults are the values expected when an option is absent, so a case names just what
// its arguments change. If a default of the parser changes, it has to change here too.
struct GoodCase {
    const char* name = "";
    std::vector<std::string> args{};
    std::uint16_t port = 62102;
    std::string address = "0.0.0.0";
    std::size_t devices = 3;
    std::string faults{};  // as faultText() writes them
    // Stays unset when no duration is given, which differs from a duration of zero; the parser
    // refuses zero.
    std::optional<long long> durationMs{};
    bool help = false;
};

// Test names in listings show the case name, not the bytes of the case.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class GoodOptionsTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodOptionsTest, Parses) {
    const auto& c = GetParam();
    const auto result = parseDevsimOptions(c.args);
    // Stops here on a refused command line, since comparing the options would then only add noise
    // to the parser's own message.
    ASSERT_TRUE(result.ok) << result.error;
    const DevsimOptions& o = result.options;
    EXPECT_EQ(o.udp.listenPort, c.port);
    EXPECT_EQ(o.udp.listenAddress, c.address);
    EXPECT_EQ(o.udp.devices.size(), c.devices);
    EXPECT_EQ(faultText(o.udp.faults), c.faults);
    EXPECT_EQ(o.help, c.help);
    // This has to be an ASSERT: the count below is read through the optional, which must hold a
    // value by then.
    ASSERT_EQ(o.duration.has_value(), c.durationMs.has_value());
    if (c.durationMs) {
        EXPECT_EQ(o.duration->count(), *c.durationMs);
    }
}

// The designated initialisers must follow the member order of GoodCase, so a new member's place in
// the struct decides where it may be written in a row.
std::vector<GoodCase> goodCases() {
    std::vector<GoodCase> cases;
    cases.push_back({.name = "defaults", .args = {}});
    // Port 0 is accepted and passed on as it is; a bind to it lets the system choose a free port.
    cases.push_back({.name = "anyFreePort", .args = {"--udp-port", "0"}, .port = 0});
    // A value may follow its option as the next argument or after "="; both forms appear
    // throughout the table.
    cases.push_back({.name = "portWithEquals", .args = {"--udp-port=62017"}, .port = 62017});
    cases.push_back({.name = "highestPort", .args = {"--udp-port", "65535"}, .port = 65535});
    cases.push_back(
        {.name = "loopbackAddress", .args = {"--address", "127.0.0.1"}, .address = "127.0.0.1"});
    // Addresses beginning with 127 are taken without further permission, not just 127.0.0.1.
    cases.push_back(
        {.name = "otherLoopback", .args = {"--address", "127.45.6.7"}, .address = "127.45.6.7"});
    cases.push_back({.name = "anyAddressAllowed",
                     .args = {"--address", "10.200.0.2", "--allow-any-address"},
                     .address = "10.200.0.2"});
    // The permission counts wherever it stands, before the address here and after it in the row
    // above.
    cases.push_back({.name = "allowBeforeAddress",
                     .args = {"--allow-any-address", "--address=192.168.7.1"},
                     .address = "192.168.7.1"});
    cases.push_back({.name = "twoDevices", .args = {"--devices", "2"}, .devices = 2});
    // Zero devices is a valid choice, so a simulator with nothing to report can be set up.
    cases.push_back({.name = "noDevices", .args = {"--devices", "0"}, .devices = 0});
    cases.push_back({.name = "manyDevices", .args = {"--devices", "1000"}, .devices = 1000});
    cases.push_back({.name = "oneOwnDevice",
                     .args = {"--device", "00-80-92-01-02-03,192.168.1.5,255.255.255.0"},
                     .devices = 1});
    // Devices described one by one take the place of the generated ones: the 5 is dropped and two
    // remain, not seven.
    cases.push_back({.name = "ownDevicesReplaceGenerated",
                     .args = {"--devices", "5", "--device",
                              "00:80:92:01:02:03,192.168.1.5,255.255.255.0,admin,secret",
                              "--device", "00-80-92-01-02-04,192.168.1.6,255.255.0.0"},
                     .devices = 2});
    // The expected text follows the order in faultText(), not the order of the arguments. That is
    // why drop50 comes last further down, although its option is given first.
    cases.push_back(
        {.name = "allFaults",
         .args = {"--duplicate-replies", "--wrong-header", "--empty-datagram", "--short-reply",
                  "--long-reply", "--nonzero-byte1", "--silent", "--busy"},
         .faults = "duplicateReplies,wrongHeader,emptyDatagram,shortReply,longReply,"
                   "nonZeroByte1,silent,busy"});
    cases.push_back({.name = "oneFault", .args = {"--busy"}, .faults = "busy"});
    cases.push_back({.name = "dropRequests",
                     .args = {"--drop-requests", "50", "--busy"},
                     .faults = "busy,drop50"});
    cases.push_back(
        {.name = "dropAllRequests", .args = {"--drop-requests=100"}, .faults = "drop100"});
    cases.push_back({.name = "durationWhole", .args = {"--duration", "5"}, .durationMs = 5000});
    // Durations are given in seconds and kept in milliseconds, so 0.25 becomes 250.
    cases.push_back({.name = "durationFraction", .args = {"--duration=0.25"}, .durationMs = 250});
    cases.push_back({.name = "help", .args = {"--help"}, .help = true});
    cases.push_back({.name = "everything",
                     .args = {"--udp-port", "0", "--devices", "2", "--duration", "5", "--silent"},
                     .port = 0,
                     .devices = 2,
                     .faults = "silent",
                     .durationMs = 5000});
    return cases;
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores; googletest refuses others.
INSTANTIATE_TEST_SUITE_P(Options, GoodOptionsTest, ::testing::ValuesIn(goodCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// errorPart is searched for within the message, so the wording can change as long as the option,
// the value or the faulty part is still named.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    std::string errorPart;  // the message names what is wrong
};

// googletest finds this overload through the type of its argument, so it has to stay in the same
// namespace as BadCase.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadOptionsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptionsTest, IsAUsageError) {
    const auto result = parseDevsimOptions(GetParam().args);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

// Upper limits are tried one step beyond: port 65536, 10001 devices, 101 percent. Numbers must be
// plain digits, so "+5" fails as a port. A device takes three parts, or five with a login and
// password; four are refused. The long login has 16 bytes, one over the limit of 15. A first
// address applies to generated devices and cannot be combined with described ones. Switches that
// take no value refuse one, even "=1".
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionsTest,
    ::testing::Values(
        BadCase{"unknown", {"--frobnicate"}, "--frobnicate"},
        BadCase{"positional", {"extra"}, "extra"},
        BadCase{"portMissing", {"--udp-port"}, "--udp-port"},
        BadCase{"portTooHigh", {"--udp-port", "65536"}, "65536"},
        BadCase{"portNegative", {"--udp-port", "-1"}, "-1"},
        BadCase{"portNotNumber", {"--udp-port", "abc"}, "abc"},
        BadCase{"portPlus", {"--udp-port", "+5"}, "+5"},
        BadCase{"portEmpty", {"--udp-port="}, "--udp-port"},
        BadCase{"addressOutsideLoopback", {"--address", "192.168.1.10"}, "--allow-any-address"},
        BadCase{"addressBroadcast", {"--address", "255.255.255.255"}, "--allow-any-address"},
        BadCase{"addressMalformed", {"--address", "127.0.0"}, "127.0.0"},
        BadCase{"addressOctetTooBig", {"--address", "127.0.0.256"}, "127.0.0.256"},
        BadCase{"addressName", {"--address", "localhost"}, "localhost"},
        BadCase{"addressMissing", {"--address"}, "--address"},
        BadCase{"devicesNotNumber", {"--devices", "three"}, "three"},
        BadCase{"devicesTooMany", {"--devices", "10001"}, "10001"},
        BadCase{"deviceTooFewParts", {"--device", "00-80-92-01-02-03,10.0.0.1"}, "--device"},
        BadCase{"deviceFourParts",
                {"--device", "00-80-92-01-02-03,10.0.0.1,255.0.0.0,admin"},
                "--device"},
        BadCase{"deviceBadMac", {"--device", "00-80-92-01-02,10.0.0.1,255.0.0.0"}, "MAC"},
        BadCase{
            "deviceMixedSeparators", {"--device", "00-80:92-01-02-03,10.0.0.1,255.0.0.0"}, "MAC"},
        BadCase{"deviceHexDigit", {"--device", "00-80-92-01-02-0g,10.0.0.1,255.0.0.0"}, "MAC"},
        BadCase{"deviceBadIp", {"--device", "00-80-92-01-02-03,10.0.0.300,255.0.0.0"}, "IP"},
        BadCase{"deviceBadMask", {"--device", "00-80-92-01-02-03,10.0.0.1,255.0.0"}, "mask"},
        BadCase{"deviceLongLogin",
                {"--device", "00-80-92-01-02-03,10.0.0.1,255.0.0.0,abcdefghijklmnop,x"},
                "15 bytes"},
        BadCase{"durationZero", {"--duration", "0"}, "--duration"},
        BadCase{"durationNegative", {"--duration", "-3"}, "-3"},
        BadCase{"durationWord", {"--duration", "soon"}, "soon"},
        BadCase{"durationInf", {"--duration", "inf"}, "inf"},
        BadCase{"durationMissing", {"--duration"}, "--duration"},
        BadCase{"httpPortTooHigh", {"--http-port", "65536"}, "65536"},
        BadCase{"httpPortMissing", {"--http-port"}, "--http-port"},
        BadCase{"requestLogMissing", {"--request-log"}, "--request-log"},
        BadCase{"restartTimeZero", {"--restart-time", "0"}, "--restart-time"},
        BadCase{"firstIpMalformed", {"--first-ip", "127.0.0"}, "127.0.0"},
        BadCase{"firstIpWithOwnDevice",
                {"--first-ip", "127.0.0.10", "--device", "00-80-92-01-02-03,10.0.0.1,255.0.0.0"},
                "--device"},
        BadCase{"dropAbove100", {"--drop-requests", "101"}, "101"},
        BadCase{"dropNegative", {"--drop-requests", "-5"}, "-5"},
        BadCase{"dropWord", {"--drop-requests", "half"}, "half"},
        BadCase{"dropMissing", {"--drop-requests"}, "--drop-requests"},
        BadCase{"neverBackWithValue", {"--never-back=1"}, "--never-back"},
        BadCase{"flagWithValue", {"--busy=yes"}, "--busy"},
        BadCase{"helpWithValue", {"--help=1"}, "--help"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DevsimOptionsTest, OwnDeviceFieldsAreTaken) {
    // The first device mixes upper and lower case hex digits and uses colons, the second uses
    // dashes. Either separator will do as long as one address keeps to it.
    const auto result =
        parseDevsimOptions({"--device", "00:80:92:AB:cd:0F,192.168.1.5,255.255.255.0,admin,secret",
                            "--device", "00-80-92-01-02-04,192.168.1.6,255.255.0.0"});
    ASSERT_TRUE(result.ok) << result.error;
    const auto& devices = result.options.udp.devices;
    // Stops the test before the indexing below if a device is missing.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].mac, (Bytes6{0x00, 0x80, 0x92, 0xab, 0xcd, 0x0f}));
    EXPECT_EQ(devices[0].ip, (Bytes4{192, 168, 1, 5}));
    EXPECT_EQ(devices[0].mask, (Bytes4{255, 255, 255, 0}));
    EXPECT_EQ(devices[0].loginId, "admin");
    EXPECT_EQ(devices[0].password, "secret");
    // This device was given with three parts, so it receives the default login and password.
    EXPECT_EQ(devices[1].loginId, "vyx-user");
    EXPECT_EQ(devices[1].password, "qmr-tulvex");
    EXPECT_EQ(devices[1].mask, (Bytes4{255, 255, 0, 0}));
    // The data block must differ from one device to the next.
    EXPECT_NE(devices[0].deviceData, devices[1].deviceData);
}

TEST(DevsimOptionsTest, HttpSideAndNumberedDevices) {
    // With no arguments the HTTP port is unset, the restart time is 3000 ms, the device comes back
    // after a restart and no request log is named.
    const auto plain = parseDevsimOptions({});
    ASSERT_TRUE(plain.ok);
    EXPECT_FALSE(plain.options.httpPort.has_value());
    EXPECT_EQ(plain.options.restartTime.count(), 3000);
    EXPECT_FALSE(plain.options.neverBack);
    EXPECT_TRUE(plain.options.requestLog.empty());

    const auto result =
        parseDevsimOptions({"--devices", "4", "--first-ip", "127.0.1.253", "--http-port", "0",
                            "--restart-time", "0.5", "--never-back", "--request-log", "r.log"});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.options.requestLog, "r.log");
    // Port 0 is a value that was set, unlike the empty optional above, so a test for the option
    // must use has_value() and not compare with zero.
    EXPECT_EQ(result.options.httpPort, std::optional<std::uint16_t>(0));
    // Given in seconds like the duration, so 0.5 becomes 500 ms.
    EXPECT_EQ(result.options.restartTime.count(), 500);
    EXPECT_TRUE(result.options.neverBack);
    std::vector<Bytes4> addresses;
    for (const auto& device : result.options.udp.devices) {
        addresses.push_back(device.ip);
    }
    // Host parts 0 and 255 are passed over.
    EXPECT_EQ(addresses, (std::vector<Bytes4>{
                             {127, 0, 1, 253}, {127, 0, 1, 254}, {127, 0, 2, 1}, {127, 0, 2, 2}}));
}

TEST(DevsimOptionsTest, TextForms) {
    // MAC addresses are written in lower case with dashes and two digits per byte, whichever form
    // was read.
    EXPECT_EQ(devsim::macText({0x00, 0x80, 0x92, 0xab, 0x0c, 0xff}), "00-80-92-ab-0c-ff");
    EXPECT_EQ(devsim::ipText({10, 0, 1, 255}), "10.0.1.255");
    EXPECT_EQ(devsim::parseIpv4("0.0.0.0"), (Bytes4{0, 0, 0, 0}));
    EXPECT_FALSE(devsim::parseIpv4("01.2.3.4"));
    EXPECT_FALSE(devsim::parseIpv4("1.2.3.4."));
    EXPECT_FALSE(devsim::parseIpv4(" 1.2.3.4"));
    // All six bytes are present here; the separator left over at the end is what makes it invalid.
    EXPECT_FALSE(devsim::parseMac("00-80-92-01-02-03-"));
}

TEST(DevsimOptionsTest, UsageNamesEveryOption) {
    const auto usage = devsim::devsimUsage();
    // The space after "--device" is needed: without it, "--devices" in the usage text would
    // satisfy the search and a missing "--device" would go unnoticed.
    for (const char* option : {"--udp-port",     "--address",        "--allow-any-address",
                               "--devices",      "--device ",        "--duplicate-replies",
                               "--wrong-header", "--empty-datagram", "--short-reply",
                               "--long-reply",   "--nonzero-byte1",  "--silent",
                               "--busy",         "--duration",       "--help",
                               "--first-ip",     "--http-port",      "--restart-time",
                               "--never-back",   "--request-log"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
