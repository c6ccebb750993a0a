// The update core against a simulated RX-5 over loopback: the real HTTP and FTP libraries, the
// device's system commands, its restarts and its FTP server, with short waits.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"
#include "tests/xml_updater/simulated_rx5.h"
#include "xml_updater/update_runner.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr const char* kError = "An error occurred during the updating process.";

// The lines as a user sees them change; the message line and the button are kept apart.
class RecordingDisplay final : public xmlupdate::UpdateDisplay {
public:
    void setStatusLine(const std::string& text) override {
        if (m_statuses.empty() || m_statuses.back() != text) {
            m_statuses.push_back(text);
        }
    }
    void setMessageLine(const std::string& text) override { m_message = text; }
    void enableUpdateButton() override { ++m_enables; }

    // The status lines without the reboot waits' counting.
    Texts steps() const {
        Texts steps;
        std::copy_if(m_statuses.begin(), m_statuses.end(), std::back_inserter(steps),
                     [](const std::string& s) { return !s.starts_with("Restarting("); });
        return steps;
    }
    const Texts& statuses() const { return m_statuses; }
    const std::string& message() const { return m_message; }
    int enables() const { return m_enables; }

private:
    Texts m_statuses;
    std::string m_message = "Please wait for a while.";
    int m_enables = 0;
};

struct Device {
    devsim::SystemFaults faults;
    bool neverBack = false;
    std::string loginId = "vyx-user";
    std::string password = "qmr-tulvex";
};

// One simulated device at 127.0.0.71 with its system commands; the update's waits are short,
// the device's restart a little longer than the first poll.
class DeviceUpdate {
public:
    explicit DeviceUpdate(const Device& device)
        : m_device({.ip = {127, 0, 0, 71},
                    .faults = device.faults,
                    .neverBack = device.neverBack,
                    .restartTime = 300ms}) {
        m_inputs.address = "127.0.0.71";
        m_inputs.loginId = device.loginId;
        m_inputs.password = device.password;
        m_inputs.httpPort = m_device.httpPort();
        m_inputs.ftpPort = m_device.ftpPort();
        m_inputs.localFile = (m_files.path() / "settings.xml").string();
        m_inputs.fileName = "settings.xml";
    }

    bool ready() const { return m_device.ready(); }
    void writeLocalFile(std::string_view bytes) { writeFile(m_inputs.localFile, bytes); }

    std::optional<int> run() {
        xmlupdate::UpdateTimings timings;
        timings.stepPause = 10ms;
        timings.rebootSettle = 100ms;
        timings.pollPause = 20ms;
        timings.statusTick = 100ms;
        return xmlupdate::runUpdate(m_inputs, m_display, m_prompter, xmlupdate::libraryCalls(),
                                    timings);
    }

    devsim::Rx5Device& device() { return m_device.device(); }
    std::string system(const std::string& name) { return device().state().system.at(name); }
    std::filesystem::path deviceFile() { return m_device.wwwFolder() / "settings.xml"; }
    Texts ftpCommands() { return m_device.side().ftpCommands(device()); }
    Texts traffic() { return m_device.side().traffic(device()); }
    // The MODE of every system command the device received, a poll as "-".
    std::string modes() {
        std::string modes;
        for (const auto& request : device().http().requests()) {
            const auto at = request.body.find("MODE=");
            modes += at == std::string::npos ? '-' : request.body[at + 5];
        }
        return modes;
    }

    const RecordingDisplay& display() const { return m_display; }
    const ScriptedPrompter& prompter() const { return m_prompter; }

private:
    TempFolder m_files;
    PrivateCacheHome m_cacheHome;
    SimulatedRx5 m_device;
    xmlupdate::UpdateInputs m_inputs;
    RecordingDisplay m_display;
    ScriptedPrompter m_prompter;
};

TEST(DeviceUpdate, FileArrivesInTheDevicesWwwFolderAndTheSettingsGoBack) {
    DeviceUpdate update({});
    ASSERT_TRUE(update.ready());
    // Sent as ASCII: the device keeps its own line ends, LF, whatever the file had.
    update.writeLocalFile(
        "<?xml version=\"1.0\"?>\r\n<config>\n  <name>RX-5</name>\r\n</config>\n");

    EXPECT_EQ(update.run(), 0);

    EXPECT_EQ(readFile(update.deviceFile()),
              "<?xml version=\"1.0\"?>\n<config>\n  <name>RX-5</name>\n</config>\n");
    EXPECT_EQ(update.display().steps(),
              (Texts{"Processing(0)", "Processing(1)", "Processing(2)", "Restarting ....",
                     "Processing(3)", "Processing(4)", "Processing(6)", "Processing(7)",
                     "Restarting ....", "Update completed."}));
    // Each reboot wait counts from 1 while the device is away.
    EXPECT_EQ(std::count(update.display().statuses().begin(), update.display().statuses().end(),
                         "Restarting(1)"),
              2);
    EXPECT_EQ(update.prompter().shown(),
              (std::vector<ScriptedPrompter::Shown>{
                  {"Update completed.", PromptIcon::Information, PromptButtons::Ok}}));
    EXPECT_EQ(update.display().message(), "");
    // Inquiry, FTP on, mark, restart, polls, MODE 1, FTP off, code back, restart, polls.
    const std::string modes = update.modes();
    EXPECT_TRUE(modes.starts_with("4223-")) << modes;
    EXPECT_NE(modes.find("-1223-"), std::string::npos) << modes;
    EXPECT_TRUE(modes.ends_with("3-")) << modes;
    EXPECT_EQ(update.system("svr_ftp_port"), "0");
    EXPECT_EQ(update.system("user9"), "RX5M");
    // Logged in as the device's user, active mode, ASCII type, stored into C:/www.
    const Texts commands = update.ftpCommands();
    for (const char* expected :
         {"USER vyx-user", "TYPE A", "CWD C:/www", "STOR C:/www/settings.xml"}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end())
            << expected;
    }
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                            [](const auto& c) { return c.starts_with("PORT 127,0,0,1,"); }));
    EXPECT_TRUE(std::none_of(commands.begin(), commands.end(),
                             [](const auto& c) { return c.starts_with("PASV"); }));
}

// Devices that refuse or fail: what the user sees, and what is left on the device.
TEST(DeviceUpdate, RefusalsAndFaultsOfTheDevice) {
    struct Case {
        const char* name;
        Device device;
        Texts messages;
        std::string lastStatus;
        std::optional<int> upload;
        std::string user9;  // the device code slot afterwards
    };
    const auto with = [](auto change) {
        Device device;
        change(device);
        return device;
    };
    const Case cases[] = {
        {"wrong password",
         with([](Device& d) { d.password = "guess"; }),
         {"Login Password Error!!", "Update Failure."},
         "Update Failure.",
         std::nullopt,
         "RX5M"},
        {"wrong login ID",
         with([](Device& d) { d.loginId = "admin"; }),
         {"Login ID Error!!", "Update Failure."},
         "Update Failure.",
         std::nullopt,
         "RX5M"},
        {"another model",
         with([](Device& d) { d.faults.wrongDeviceCode = true; }),
         {"Device Code Error.", "Update Failure."},
         "Update Failure.",
         std::nullopt,
         "RX5M"},
        {"every command answered -4",
         with([](Device& d) { d.faults.retValue = -4; }),
         {"Script Error!!(getvyxparam)", "Update Failure."},
         "Update Failure.",
         std::nullopt,
         "RX5M"},
        {"FTP server refused",
         with([](Device& d) { d.faults.refuseFtp = true; }),
         {"Firm Sending Error(Connection Error)", "Update completed."},
         "Update completed.",
         -2,
         "RX5M"},
        // Refused at once throughout the first wait: the update goes on after the polls and
        // meets the absent device in its next command and its finishing steps.
        {"never back after the restart",
         with([](Device& d) { d.neverBack = true; }),
         {"Communication Error(Connection Error)", "Communication Error(Connection Error)",
          "Processing(6) Error.", kError},
         kError,
         std::nullopt,
         "UPDATE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceUpdate update(c.device);
        ASSERT_TRUE(update.ready());
        update.writeLocalFile("<?xml version=\"1.0\"?>\n<a/>\n");
        EXPECT_EQ(update.run(), c.upload);
        EXPECT_EQ(update.prompter().texts(), c.messages);
        EXPECT_EQ(update.display().statuses().back(), c.lastStatus);
        EXPECT_EQ(update.display().message(), "");
        EXPECT_GE(update.display().enables(), 1);
        EXPECT_EQ(update.system("user9"), c.user9);
        EXPECT_FALSE(std::filesystem::exists(update.deviceFile()));
    }
}

// The device's FTP session is over before its FTP port is switched off, also when the device
// takes its time over the QUIT: the upload returns only once the device has answered it.
TEST(DeviceUpdate, WholeFtpSessionComesBeforeTheFtpPortIsSwitchedOff) {
    Device slowToQuit;
    slowToQuit.faults.ftpQuitDelay = 300ms;
    DeviceUpdate update(slowToQuit);
    ASSERT_TRUE(update.ready());
    update.writeLocalFile("<?xml version=\"1.0\"?>\n<a/>\n");

    EXPECT_EQ(update.run(), 0);

    const Texts traffic = update.traffic();
    const auto position = [&traffic](auto isEntry) {
        return std::find_if(traffic.begin(), traffic.end(), isEntry) - traffic.begin();
    };
    const auto isFtp = [](const std::string& entry) { return entry.starts_with("FTP "); };
    const auto portOff = position([](const std::string& entry) {
        return entry.starts_with("HTTP ") && entry.ends_with("&CODE=svr_ftp_port&DATA=0");
    });
    const auto quit = position([](const std::string& entry) { return entry == "FTP QUIT"; });
    ASSERT_LT(portOff, std::ssize(traffic));
    EXPECT_LT(position(isFtp), quit);
    EXPECT_LT(quit, portOff);
    EXPECT_EQ(std::count_if(traffic.begin() + portOff, traffic.end(), isFtp), 0);
}

}  // namespace
}  // namespace rx5::test
