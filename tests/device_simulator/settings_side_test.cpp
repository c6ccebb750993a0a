// The settings pages of a simulated RX-5: the parameter file, the probe file while a change is
// processed, the settings and restart POSTs with their login check, and their fault switches.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "devsim/devsim_options.h"
#include "devsim/rx5_fleet.h"
#include "devsim/settings_side.h"
#include "http_test_client.h"
#include "settings_fleet.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;
using devsim::Parameter;

std::string get(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\n\r\n";
}

// The request line has two spaces before HTTP/1.1, and four bytes follow the body that
// Content-Length does not count. For the body "ID=a" the header says 4 while 8 bytes are sent, and
// the device has to cope with both.
std::string post(const std::string& path, const std::string& body) {
    return "POST " + path + "  HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body + "\r\n\r\n";
}

// A refused connection gets a text of its own, so comparing it with an expected status fails with
// a readable message instead of reading an empty optional.
std::string statusLine(const std::optional<std::string>& reply) {
    return reply ? reply->substr(0, reply->find("\r\n")) : "<refused>";
}

class SettingsSideTest : public ::testing::Test {
protected:
    void start(devsim::SettingsFaults faults = {}) {
        // Overrides whatever the caller passed. For these 400 ms after a change the probe file is
        // served, and the waits in the tests are chosen to match.
        faults.processingTime = 400ms;
        m_devices = std::make_unique<SettingsFleet>(std::vector{settingsDevice(1, {127, 0, 0, 71})},
                                                    faults, devsim::HttpFaults{}, 200ms);
        ASSERT_TRUE(m_devices->listening()) << m_devices->errorText();
    }

    std::optional<std::string> send(const std::string& request,
                                    const std::string& address = "127.0.0.71") {
        return httpExchange(address, m_devices->port(), request);
    }

    devsim::Rx5Device& device() { return m_devices->device(); }

    std::unique_ptr<SettingsFleet> m_devices;
};

TEST(SettingsPost, BodyAsTheDeviceReadsIt) {
    // Fields are split at "&" before escapes are decoded, so the bare "&" after "PW=p" ends the
    // password and makes "w" a key. In "Main%26nbspOffice" the escape gives "&nbsp", which then
    // becomes a space. "%zz" and the lone "%" are no valid escapes and stay as they are.
    const auto read = devsim::readSettingsPost(
        "ID=a%41 b&PW=p&w&ip_addr_self=10.0.0.7&&wlan_group_id=Main%26nbspOffice&"
        "login_id=a%2bb&foo&smtp_server_name=%82%a0%zz%");
    EXPECT_EQ(read.loginId, "a%41 b");  // the login comes as typed
    EXPECT_EQ(read.password, "p");
    // The order of the body is kept, and unknown keys such as foo are still present at this stage;
    // they are dropped when a POST is applied to the parameters.
    const std::vector<Parameter> values = {
        {"w", ""},
        {"ip_addr_self", "10.0.0.7"},
        {"", ""},
        {"wlan_group_id", "Main Office"},
        {"login_id", "a+b"},
        {"foo", ""},
        {"smtp_server_name", "\x82\xa0%zz%"},
    };
    EXPECT_EQ(read.values, values);

    // A colon is put between hours and minutes where it is missing, and a sign is kept but not
    // invented: "-0500" becomes "-05:00" and "0000" becomes "00:00". Text of another shape passes
    // through unchanged.
    const std::pair<const char*, const char*> times[] = {
        {"%2b0900", "+09:00"}, {"-0500", "-05:00"}, {"0000", "00:00"},
        {"+09:00", "+09:00"},  {"+0930", "+09:30"}, {"abc", "abc"},
    };
    for (const auto& [sent, kept] : times) {
        EXPECT_EQ(devsim::deviceTimeDiff(sent), kept) << sent;
    }
}

TEST_F(SettingsSideTest, ParameterFileInDeviceOrder) {
    start();
    const auto reply = send(get("/B/vyxparamRX5.txt"));
    ASSERT_TRUE(reply);
    const std::string body = reply->substr(reply->find("\r\n\r\n") + 4);
    // Rebuilt from the device's state to compare the whole file, order included. The fixed texts
    // below also pin its start, login and end, which would otherwise go unnoticed if the state
    // itself were wrong.
    std::string expected;
    for (const Parameter& p : device().state().parameters) {
        expected += p.key + "=" + p.value + "\r\n";
    }
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 200 OK");
    EXPECT_EQ(body, expected);
    EXPECT_TRUE(body.starts_with("ip_addr_self=127.0.0.71\r\nip_net_mask=255.255.0.0\r\n"));
    EXPECT_NE(body.find("\r\nlogin_id=admin\r\nlogin_passwd=secret\r\n"), std::string::npos);
    EXPECT_TRUE(body.ends_with("time_diff=+09:00\r\n"));
}

TEST_F(SettingsSideTest, SettingsAreTakenProcessedAndAppliedByARestart) {
    start();
    // With no change being processed the probe file does not exist.
    EXPECT_EQ(statusLine(send(get("/B/vyxparam_c.txt"))), "HTTP/1.1 404 Not Found");

    // Another login changes nothing.
    EXPECT_EQ(statusLine(send(post("/Setting/NetSet.wcr", "ID=Admin&PW=secret&time_diff=0000"))),
              "HTTP/1.1 401 Unauthorized");
    EXPECT_FALSE(device().state().pending);

    // Mixes known keys with an unknown one and an empty field, which must not make the device
    // refuse the rest. The escapes decode to the password "new&pw" and the time difference
    // "+0530".
    const std::string body =
        "ID=admin&PW=secret&ip_addr_self=127.0.0.72&foo=1&&wlan_group_id=Main%26nbspOffice&"
        "login_passwd=new%26pw&time_diff=%2b0530";
    EXPECT_EQ(statusLine(send(post("/Setting/NetSet.wcr", body))), "HTTP/1.1 200 OK");
    ASSERT_TRUE(device().state().pending);
    const auto pending = *device().state().pending;
    EXPECT_EQ(devsim::parameterValue(pending, "wlan_group_id"), "Main Office");
    EXPECT_EQ(devsim::parameterValue(pending, "time_diff"), "+05:30");
    EXPECT_EQ(pending.size(), 26u);  // unknown keys are not taken
    // The file still shows the values in force; the probe file says a change is processed.
    EXPECT_EQ(devsim::parameterValue(device().state().parameters, "wlan_group_id"), "");
    EXPECT_EQ(statusLine(send(get("/B/vyxparam_c.txt"))), "HTTP/1.1 200 OK");
    // 500 ms is past the 400 ms of processing time set in start(), so the probe file is gone
    // again.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(statusLine(send(get("/B/vyxparam_c.txt"))), "HTTP/1.1 404 Not Found");

    // The old login still counts here, because the new password is only pending until the restart.
    EXPECT_EQ(statusLine(send(post("/Setting/EvReboot.wcr", "ID=admin&PW=secret"))),
              "HTTP/1.1 200 OK");
    // Back at the new address with the new login.
    std::optional<std::string> file;
    // While the device is away send() gives nullopt and the loop tries again. The pauses alone add
    // up to 2 s, ten times the 200 ms restart time.
    for (int i = 0; i < 100 && !file; ++i) {
        std::this_thread::sleep_for(20ms);
        file = send(get("/B/vyxparamRX5.txt"), "127.0.0.72");
    }
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("login_passwd=new&pw\r\n"), std::string::npos);
    // After the restart the old password no longer opens the device at its new address.
    EXPECT_EQ(statusLine(send(post("/Setting/EvReboot.wcr", "ID=admin&PW=secret"), "127.0.0.72")),
              "HTTP/1.1 401 Unauthorized");
}

TEST_F(SettingsSideTest, FaultSwitches) {
    start();
    struct Case {
        const char* name;
        devsim::SettingsFaults faults;
        std::string request;
        std::string status;
        std::string inBody;
    };
    // Each row turns on one switch and sends the request it affects, with a login that would be
    // accepted otherwise.
    const Case cases[] = {
        {"probe served", {.probeServed = true}, get("/B/vyxparam_c.txt"), "HTTP/1.1 200 OK", ""},
        {"file with another password",
         {.fileWrongLogin = true},
         get("/B/vyxparamRX5.txt"),
         "HTTP/1.1 200 OK",
         "login_passwd=not-secret\r\n"},
        {"file not found",
         {.fileNotFound = true},
         get("/B/vyxparamRX5.txt"),
         "HTTP/1.1 404 Not Found",
         ""},
        {"POST not found",
         {.postNotFound = true},
         post("/Setting/NetSet.wcr", "ID=admin&PW=secret"),
         "HTTP/1.1 404 Not Found",
         ""},
        {"POST refuses the login",
         {.postWrongLogin = true},
         post("/Setting/EvReboot.wcr", "ID=admin&PW=secret"),
         "HTTP/1.1 401 Unauthorized",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case hands over a complete set in which the switches it does not name are at their
        // defaults, so nothing carries over from the case before and one device can serve them
        // all.
        m_devices->side().setFaults(c.faults);
        const auto reply = send(c.request);
        EXPECT_EQ(statusLine(reply), c.status);
        EXPECT_NE(reply.value_or("").find(c.inBody), std::string::npos);
    }
    // Tested apart from the table because here a text has to be missing from the body, whereas the
    // table looks for one that is present.
    m_devices->side().setFaults({.fileWithoutIpAddrSelf = true});
    EXPECT_EQ(send(get("/B/vyxparamRX5.txt")).value_or("").find("ip_addr_self"), std::string::npos);
    // The POSTs above were all turned away, so none of them may have left a pending change or
    // started a restart.
    EXPECT_FALSE(device().state().pending);
    EXPECT_FALSE(device().away());
}

TEST(SettingsSideOptions, SwitchesAndProcessingTime) {
    // Calls the parser directly, with every switch in one command line, so no program or device is
    // started.
    const auto result = devsim::parseDevsimOptions(
        {"--http-silent", "--http-keep-open", "--probe-served", "--file-wrong-login",
         "--file-without-ip-addr-self", "--file-not-found", "--post-not-found",
         "--post-wrong-login", "--processing-time", "0.25"});
    ASSERT_TRUE(result.ok) << result.error;
    const auto& o = result.options;
    EXPECT_TRUE(o.httpFaults.silent && o.httpFaults.keepOpen);
    EXPECT_TRUE(o.settings.probeServed && o.settings.fileWrongLogin &&
                o.settings.fileWithoutIpAddrSelf && o.settings.fileNotFound &&
                o.settings.postNotFound && o.settings.postWrongLogin);
    // The option is given in seconds: 0.25 becomes 250 ms.
    EXPECT_EQ(o.settings.processingTime, 250ms);
    // A processing time of zero is refused, and so is a value attached to a plain switch.
    EXPECT_FALSE(devsim::parseDevsimOptions({"--processing-time", "0"}).ok);
    EXPECT_FALSE(devsim::parseDevsimOptions({"--probe-served=1"}).ok);
    const auto usage = devsim::devsimUsage();
    // The usage text has to mention each option parsed above, so an option added to one list
    // belongs in the other as well.
    for (const char* option :
         {"--http-silent", "--http-keep-open", "--probe-served", "--file-wrong-login",
          "--file-without-ip-addr-self", "--file-not-found", "--post-not-found",
          "--post-wrong-login", "--processing-time"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace rx5::test
