// rx5ctl's verbs for many devices as a user runs them, against simulated RX-5s on loopback:
// several hosts served at once with their results in the host file's order, a silent host that
// does not hold the others up, Ctrl+C, and the progress line on a terminal.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>

#include "devsim/devsim_options.h"
#include "tests/device_simulator/settings_fleet.h"
#include "tests/support/child_process.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace rx5::test {
namespace {

using namespace std::chrono_literals;

unsigned modeOf(const std::filesystem::path& path) {
    // Zeroed first, so a path that cannot be read gives mode 0, which matches none of the modes
    // expected here. The mask drops the file type and keeps the permission bits with setuid,
    // setgid and sticky.
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// A latch a device's route can wait on, with a bound.
class Signal {
public:
    // The flag is set under the mutex and is not taken back, so a raise that comes before the wait
    // is not lost, and later waits return at once.
    void raise() {
        const std::lock_guard lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    bool waitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wakeups and makes the result tell the two endings
        // apart: true if the signal was raised, false if the limit passed first.
        return m_changed.wait_for(lock, limit, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// Simulated devices at 127.0.93.1, .2, ... with the login admin/secret, and the folder of
// the test (RX5Uty's data folder, the host lists).
class FleetProgram : public ::testing::Test {
protected:
    // Device i gets number i + 1 and the address 127.0.93.(i + 1), the one host(i) returns. The
    // fleet is then started, and the test relies on its listening before any program is run.
    void startDevices(std::size_t count) {
        std::vector<devsim::SimulatedDevice> devices;
        for (std::size_t i = 0; i < count; ++i) {
            devices.push_back(settingsDevice(static_cast<std::uint8_t>(i + 1),
                                             {127, 0, 93, static_cast<std::uint8_t>(i + 1)}));
        }
        // A send keeps a device busy for a moment only, so that the next command finds it idle.
        devsim::SettingsFaults faults;
        faults.processingTime = 1ms;
        m_devices = std::make_unique<SettingsFleet>(devices, faults);
        ASSERT_TRUE(m_devices->listening()) << m_devices->errorText();
    }

    static std::string host(std::size_t index) { return "127.0.93." + std::to_string(index + 1); }

    // Writes the list to one fixed file and returns its path for --hosts. A second call replaces
    // the first list, so a test that needs two lists has to run the program between the calls.
    std::string hostList(const std::string& text) {
        const auto path = m_folder.path() / "hosts.txt";
        writeFile(path, text);
        return path.string();
    }

    // The options every verb for many devices takes here.
    std::vector<std::string> withLogin(std::vector<std::string> arguments) const {
        // All simulated devices share one port and differ by address, so a single --port serves
        // the whole list.
        const std::vector<std::string> login{
            "--port", std::to_string(m_devices->port()), "--login-id", "admin", "--comm-time", "3"};
        // Inserted behind the verb, which has to stay the first word; the arguments must therefore
        // not be empty.
        arguments.insert(arguments.begin() + 1, login.begin(), login.end());
        return arguments;
    }

    // Points RX5Uty's data folder into the temporary folder, which keeps the user's own files out
    // of the test, and hands over the password through the environment.
    std::vector<std::string> environment() const {
        return {"RX5UTY_HOME=" + (m_folder.path() / "home").string(), "RX5_PASSWORD=secret"};
    }

    // Returns once the program has ended or 60 seconds are up. A test that has to act while the
    // program runs uses ChildProcess instead.
    ProgramRun run(const std::vector<std::string>& arguments) {
        return runProgram(RX5CTL_PATH, withLogin(arguments), environment(), 60s);
    }

    std::filesystem::path folder(const std::string& name) const { return m_folder.path() / name; }

    // Changes the value the device holds now, as if it had been set there earlier, without a
    // request that requests() would count. A key the device does not have changes nothing.
    void setParameter(std::size_t device, const std::string& key, const std::string& value) {
        m_devices->device(device).update([&](devsim::Rx5State& state) {
            for (auto& parameter : state.parameters) {
                if (parameter.key == key) {
                    parameter.value = value;
                }
            }
        });
    }

    // Counts since the device was started, so a check late in a test expects the sum of all runs
    // before it. An empty method counts every request.
    int requests(std::size_t device, const std::string& method = {}) {
        int count = 0;
        for (const auto& request : m_devices->device(device).http().requests()) {
            count += method.empty() || request.method == method ? 1 : 0;
        }
        return count;
    }

    TempFolder m_folder;
    // Set by startDevices, which a test has to call before anything that reads the port or a
    // device. Declared after m_folder, the fleet is destroyed before the folder is removed.
    std::unique_ptr<SettingsFleet> m_devices;
};

TEST_F(FleetProgram, PutHostsServesSeveralAtOnceAndReportsInFileOrder) {
    startDevices(4);
    // The first host answers its probe only once every other host has been sent its settings
    // (or after two seconds): one by one, the others would wait for it instead.
    Signal othersSent;
    // Atomic because the route's handler runs while the test's own thread is waiting inside run.
    // The handlers hold references to locals of the test, which is sound as long as the program
    // has ended before the test returns.
    std::atomic<bool> sawOthersFirst{false};
    m_devices->device(0).http().setRoute("GET", "/B/vyxparam_c.txt", [&](const auto&) {
        sawOthersFirst = othersSent.waitFor(2s);
        return devsim::HttpReply{"HTTP/1.1 404 Not Found", {}, "Not Found\r\n"};
    });
    std::atomic<int> sent{0};
    for (std::size_t device = 1; device < 4; ++device) {
        m_devices->device(device).http().setRoute("POST", "/Setting/NetSet.wcr", [&](const auto&) {
            // The counter's increment gives each handler a different number, so exactly one of the
            // three sees 3 and raises the signal.
            if (++sent == 3) {
                othersSent.raise();
            }
            return devsim::HttpReply{};
        });
    }
    const auto result = run({"put", "--hosts",
                             hostList(host(0) + "\n" + host(1) + "\n" + host(2) + "\n" + host(1) +
                                      "\n" + host(3) + "\n"),
                             "--jobs", "4", "--set", "time_diff=-05:00"});
    // One line that was not sent is enough for status 1, although four hosts are done.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_TRUE(sawOthersFirst);
    EXPECT_EQ(result.out,
              "Line  Host        Result\n"
              "1     127.0.93.1  Transfer Complete\n"
              "2     127.0.93.2  Transfer Complete\n"
              "3     127.0.93.3  Transfer Complete\n"
              "4                 not sent: the host 127.0.93.2 already has line 2\n"
              "5     127.0.93.4  Transfer Complete\n"
              "4 of 5 hosts done.\n");
    // Each host's messages together, in the file's order.
    const auto first = result.err.find("line 1: 127.0.93.1\n");
    const auto second = result.err.find("line 2: 127.0.93.2\n");
    const auto fourth = result.err.find("line 4: nothing sent: the host 127.0.93.2");
    const auto fifth = result.err.find("line 5: 127.0.93.4\n");
    // A text that is missing gives npos, the largest value. Missing in one of the first three
    // places it fails a comparison in this chain, so only the last position needs a check of its
    // own.
    EXPECT_LT(first, second);
    EXPECT_LT(second, fourth);
    EXPECT_LT(fourth, fifth);
    EXPECT_NE(fifth, std::string::npos) << result.err;
    // The repeated line led to no second send.
    EXPECT_EQ(requests(0, "POST"), 1);
    EXPECT_EQ(requests(1, "POST"), 1);
    // RX5Uty's files are left as if the hosts had been served one after another.
    const auto home = m_folder.path() / "home";
    // The first host is held back until the others have been sent their settings, so files written
    // in order of completion would tend to end with 127.0.93.1. The last host of the list has to
    // win.
    EXPECT_TRUE(readFile(home / "Setting_o.txt").starts_with("ip_addr_self=127.0.93.4\r\n"));
    EXPECT_TRUE(readFile(home / "Setting.txt").starts_with("ip_addr_self=127.0.93.4\r\n"));
    // The distance from a directory iterator to the end iterator is the number of entries: the two
    // files just read and no working file left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(FleetProgram, PutHostsKeepsEachHostsHistoriesInTheDataFolder) {
    startDevices(2);
    const auto home = folder("home");
    // The program has not run yet, so the folder for the prepared history has to be made here.
    std::filesystem::create_directories(home);
    // A login kept earlier stays; the hosts' logins follow it in the host file's order.
    writeFile(home / "history.log", "####################\r\n10.0.0.9\r\nold\r\npw\r\n80\r\n");
    // The list names the second device first. An order by address would therefore show as a
    // mistake in history.log.
    const auto result = run({"put", "--hosts", hostList(host(1) + "\n" + host(0) + "\n"), "--set",
                             "time_diff=-05:00", "--history"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string port = std::to_string(m_devices->port());
    // An entry is a line of number signs, the host, the login name, the password and the port,
    // with CRLF line ends. The earlier entry has to come through unchanged at the top.
    EXPECT_EQ(readFile(home / "history.log"),
              "####################\r\n10.0.0.9\r\nold\r\npw\r\n80\r\n"
              "####################\r\n127.0.93.2\r\nadmin\r\nsecret\r\n" +
                  port +
                  "\r\n"
                  "####################\r\n127.0.93.1\r\nadmin\r\nsecret\r\n" +
                  port + "\r\n");
    // The sent settings are kept in a file per host whose name has underscores for the dots. The
    // value typed as -05:00 is stored without its colon.
    for (const char* sent : {"SettingH_127_0_93_1.txt", "SettingH_127_0_93_2.txt"}) {
        EXPECT_NE(readFile(home / sent).find("time_diff=-0500\r\n"), std::string::npos) << sent;
        EXPECT_EQ(modeOf(home / sent), 0600u) << sent;
    }
}

TEST_F(FleetProgram, CtrlCStartsNoFurtherHostAndPrintsTheSummarySoFar) {
    startDevices(3);
    // Two signals keep the test and the program in step: probed says that the first host is being
    // served, and interrupted holds back the device's answer until the Ctrl+C has been sent.
    Signal probed;
    Signal interrupted;
    m_devices->device(0).http().setRoute("GET", "/B/vyxparam_c.txt", [&](const auto&) {
        probed.raise();
        interrupted.waitFor(10s);
        return devsim::HttpReply{"HTTP/1.1 404 Not Found", {}, "Not Found\r\n"};
    });
    // With one job the other two hosts are still waiting when the signal comes, so they can show
    // that nothing further is started.
    ChildProcess child(
        RX5CTL_PATH,
        withLogin({"put", "--hosts", hostList(host(0) + "\n" + host(1) + "\n" + host(2) + "\n"),
                   "--jobs", "1", "--set", "time_diff=-05:00"}),
        {.environment = environment()});
    ASSERT_TRUE(child.started()) << child.error();
    // An earlier SIGINT could hit the program before it serves a host, and the first line would
    // then not read as complete.
    ASSERT_TRUE(probed.waitFor(20s));
    child.signal(SIGINT);
    // The host being served goes on to its end once the device answers.
    std::this_thread::sleep_for(200ms);
    // Released only after the pause, which gives the program time to take the signal while the
    // first host is still unanswered. Raised at once, the answer could overtake the signal and the
    // second host could be started.
    interrupted.raise();
    ASSERT_TRUE(child.readToEnd(30s));
    // 130 is 128 plus the number of SIGINT, 2, as shells report a program ended by Ctrl+C.
    EXPECT_EQ(child.waitExit(10s), 130);
    EXPECT_EQ(child.takeOutput(),
              "Line  Host        Result\n"
              "1     127.0.93.1  Transfer Complete\n"
              "2     127.0.93.2  not started\n"
              "3     127.0.93.3  not started\n"
              "1 of 3 hosts done.\n");
    EXPECT_TRUE(child.takeError().ends_with("rx5ctl: interrupted: no further host was started\n"));
    // The host that was under way got its settings after the interruption; the others got no
    // request, not even a probe.
    EXPECT_EQ(requests(0, "POST"), 1);
    EXPECT_EQ(requests(1), 0);
    EXPECT_EQ(requests(2), 0);
}

TEST_F(FleetProgram, ShowsProgressOnATerminal) {
    startDevices(2);
    // script(1) runs the program on a pseudo-terminal and copies what it shows.
    std::string command = RX5CTL_PATH;
    for (const auto& argument :
         withLogin({"put", "--hosts", hostList(host(0) + "\n" + host(1) + "\n")})) {
        // script hands the command to a shell, so each argument stands in single quotes. That
        // holds for the paths and numbers used here, which contain no quote.
        command += " '" + argument + "'";
    }
    // With -e script returns the status of the command instead of its own, which makes the check
    // of exitStatus meaningful. The recording goes to /dev/null, and the text is read from
    // script's own output.
    const auto shown =
        runProgram("/usr/bin/script", {"-qec", command, "/dev/null"}, environment(), 60s);
    EXPECT_EQ(shown.exitStatus, 0) << shown.out;
    // The carriage return puts each count over the one before it, so the line grows no longer as
    // hosts finish.
    EXPECT_NE(shown.out.find("\r1 of 2 hosts done"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\r2 of 2 hosts done"), std::string::npos) << shown.out;
    // The line is taken away before results and the summary are written.
    EXPECT_NE(shown.out.find("\r\033[KLine  Host"), std::string::npos) << shown.out;

    // Not on a terminal: no progress line.
    const auto piped = run({"put", "--hosts", hostList(host(0) + "\n" + host(1) + "\n")});
    EXPECT_EQ(piped.exitStatus, 0) << piped.err;
    EXPECT_EQ(piped.err.find("hosts done"), std::string::npos) << piped.err;
}

// The git program as a user runs it in `folder`.
ProgramRun git(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    // -C makes git work in the folder whatever the test's own working directory is, and it has to
    // stand before the subcommand.
    arguments.insert(arguments.begin(), {"-C", folder.string()});
    // System settings are switched off and HOME is the folder itself, so the configuration of the
    // machine or the user cannot change what git prints.
    return runProgram("/usr/bin/git", arguments,
                      {"GIT_CONFIG_NOSYSTEM=1", "HOME=" + folder.string()}, 30s);
}

TEST_F(FleetProgram, BackupKeepsWhatGetKeepsForTheUserOnly) {
    startDevices(2);
    const auto backups = folder("backups");
    const auto result =
        run({"backup", "--hosts", hostList(host(0) + "\n" + host(1) + "\n"), backups.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "Line  Host        Result\n"
              "1     127.0.93.1  saved\n"
              "2     127.0.93.2  saved\n"
              "2 of 2 hosts backed up.\n");
    // A backup without failures is silent on the error stream, so anything there would be a
    // message about a host.
    EXPECT_EQ(result.err, "");
    // RX5Uty's files are left alone.
    EXPECT_FALSE(std::filesystem::exists(folder("home") / "Setting.txt"));

    // Byte for byte what get keeps in Setting.txt.
    ASSERT_EQ(run({"get", "--host", host(1)}).exitStatus, 0);
    // get leaves the settings in Setting.txt. This run comes after the check that backup itself
    // did not write that file.
    const std::string kept = readFile(folder("home") / "Setting.txt");
    EXPECT_TRUE(kept.starts_with("ip_addr_self=127.0.93.2\r\n"));
    EXPECT_EQ(readFile(backups / "127.0.93.2.txt"), kept);
    // Folder and files are closed to group and others, since the settings include passwords and
    // keys.
    EXPECT_EQ(modeOf(backups), 0700u);
    for (const char* file : {"127.0.93.1.txt", "127.0.93.2.txt", "manifest.json"}) {
        EXPECT_EQ(modeOf(backups / file), 0600u) << file;
    }
    // Two backups and the manifest; a temporary file left behind would make it four.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backups),
                            std::filesystem::directory_iterator()),
              3);

    // The manifest names each file with its size and its SHA-256 as sha256sum has it.
    const auto sum = runProgram("/usr/bin/sha256sum", {(backups / "127.0.93.2.txt").string()});
    const std::string manifest = readFile(backups / "manifest.json");
    // The time can only be checked for its form, while size and checksum have to be exact.
    // sha256sum prints the 64 hex digits first and the file name after them, hence substr(0, 64).
    EXPECT_TRUE(std::regex_search(
        manifest,
        std::regex("\\{\"host\": \"127\\.0\\.93\\.2\", \"result\": \"Reception Successful\", "
                   "\"time\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\", \"file\": "
                   "\"127\\.0\\.93\\.2\\.txt\", \"size\": " +
                   std::to_string(kept.size()) + ", \"sha256\": \"" + sum.out.substr(0, 64) +
                   "\"\\}")))
        << manifest;

    // One host with --json gives a list of one. Here the file is named by its full path, whereas
    // the manifest has the bare name.
    const auto json = run({"backup", "--host", host(0), "--json", backups.string()});
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    // Taken after the second backup, because that run saved the first host's settings again.
    const auto first = runProgram("/usr/bin/sha256sum", {(backups / "127.0.93.1.txt").string()});
    EXPECT_EQ(json.out,
              "[\n  {\"host\": \"127.0.93.1\", \"status\": \"saved\", \"message\": "
              "\"Reception Successful\", \"file\": \"" +
                  (backups / "127.0.93.1.txt").string() + "\", \"sha256\": \"" +
                  first.out.substr(0, 64) + "\"}\n]\n");
}

TEST_F(FleetProgram, AFailedReadKeepsTheHostsPreviousBackup) {
    startDevices(2);
    const auto backups = folder("backups");
    const auto hosts = hostList(host(0) + "\n" + host(1) + "\n");
    ASSERT_EQ(run({"backup", "--hosts", hosts, backups.string()}).exitStatus, 0);
    // The good copy of the first run, to be compared after the failed one.
    const std::string before = readFile(backups / "127.0.93.2.txt");

    // Device 2 now holds other settings, and its parameter file is not served.
    setParameter(1, "wlan_group_id", "Elsewhere");
    // The settings were changed just before, so that a backup written in spite of the error could
    // not look like the old one. Only this file is refused; the first host is still read normally.
    m_devices->device(1).http().setRoute("GET", "/B/vyxparamRX5.txt", [](const auto&) {
        return devsim::HttpReply{"HTTP/1.1 404 Not Found", {}, "Not Found\r\n"};
    });
    const auto result = run({"backup", "--hosts", hosts, "--json", backups.string()});
    EXPECT_EQ(result.exitStatus, 1);
    // The failed row still names the backup file, which is the one kept from the run before. The
    // text searched for stops after the path and leaves the rest of the row open.
    EXPECT_NE(result.out.find("{\"host\": \"127.0.93.2\", \"status\": \"failed\", "
                              "\"message\": \"Network Details : Communication Error(Response "
                              "Error)\", \"file\": \"" +
                              (backups / "127.0.93.2.txt").string()),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "127.0.93.2:\nNetwork Details : Communication Error(Response Error)\n");
    EXPECT_EQ(readFile(backups / "127.0.93.2.txt"), before);
    // The manifest records the outcome of the latest attempt, even though the file beside it is
    // older.
    EXPECT_NE(readFile(backups / "manifest.json")
                  .find("\"result\": \"Network Details : Communication Error(Response Error)\""),
              std::string::npos);
}

TEST_F(FleetProgram, BackupCommitsWhatChangedInOneCommitAndNothingElse) {
    startDevices(3);
    const auto backups = folder("backups");
    // Makes the backup folder a repository before the first backup. git itself runs in the parent
    // folder, because the backup folder does not exist yet.
    ASSERT_EQ(git(m_folder.path(), {"init", "-q", backups.string()}).exitStatus, 0);
    const auto hosts = hostList(host(0) + "\n" + host(1) + "\n" + host(2) + "\n");
    // Subject and body of the commits, separated by a bar. git log fails in a repository without
    // commits, and the words returned then make a failed comparison readable.
    const auto commits = [&] {
        const auto log = git(backups, {"log", "--format=%s|%b"});
        return log.exitStatus == 0 ? log.out : std::string("no commits");
    };
    const auto first = run({"backup", "--hosts", hosts, "--commit", backups.string()});
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    // The commit id differs from run to run, so only its form of 12 hex digits is matched.
    EXPECT_TRUE(
        std::regex_match(first.err, std::regex("Committed [0-9a-f]{12}: 3 changed backups\\.\n")))
        << first.err;
    EXPECT_EQ(commits(), "Back up 3 changed devices|127.0.93.1\n127.0.93.2\n127.0.93.3\n\n");

    // Nothing changed: no commit.
    const auto second = run({"backup", "--hosts", hosts, "--commit", backups.string()});
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    // The manifest holds a time for each host, yet a new time alone is no reason to commit: what
    // counts is whether a backup changed.
    EXPECT_EQ(second.err, "No backup changed: nothing committed.\n");
    EXPECT_EQ(git(backups, {"rev-list", "--count", "HEAD"}).out, "1\n");

    // One device changed: one commit naming it, with its file and the manifest.
    setParameter(1, "wlan_group_id", "Hall B");
    ASSERT_EQ(run({"backup", "--hosts", hosts, "--commit", backups.string()}).exitStatus, 0);
    EXPECT_EQ(git(backups, {"rev-list", "--count", "HEAD"}).out, "2\n");
    EXPECT_EQ(git(backups, {"log", "-1", "--format=%s|%b"}).out,
              "Back up 1 changed device|127.0.93.2\n\n");
    // With an empty format git show prints the changed files alone. The backups of the two
    // unchanged devices must not be among them.
    EXPECT_EQ(git(backups, {"show", "--format=", "--name-only", "HEAD"}).out,
              "127.0.93.2.txt\nmanifest.json\n");
    // An empty status for the file means that the committed content is the content in the folder,
    // with nothing staged or left to add.
    EXPECT_EQ(git(backups, {"status", "--porcelain", "--", "127.0.93.2.txt"}).out, "");

    // --commit needs a work tree; nothing is read without one.
    const auto outside = run({"backup", "--host", host(0), "--commit", folder("plain").string()});
    EXPECT_EQ(outside.exitStatus, 2);
    EXPECT_EQ(outside.err,
              "rx5ctl: --commit: '" + folder("plain").string() + "' is not in a git work tree\n");
    // Three backups read this device, with two GET requests each. The fourth run was refused and
    // adds none, so the total stays at 6.
    EXPECT_EQ(requests(0, "GET"), 6);
}

TEST_F(FleetProgram, DiffComparesSetsFoldersAndDevices) {
    startDevices(3);
    const auto before = folder("before");
    const auto after = folder("after");
    // The two sets share only the second device: the first is in the earlier set alone and the
    // third in the later one. A comparison of the folders thus meets all three outcomes.
    ASSERT_EQ(run({"backup", "--hosts", hostList(host(0) + "\n" + host(1) + "\n"), before.string()})
                  .exitStatus,
              0);
    // Between the two backups one ordinary value and one secret change on the shared device.
    setParameter(1, "wlan_group_id", "Hall B");
    setParameter(1, "wlan_wep_key", "k3y42");
    ASSERT_EQ(run({"backup", "--hosts", hostList(host(1) + "\n" + host(2) + "\n"), after.string()})
                  .exitStatus,
              0);
    const std::string second = "127.0.93.2.txt";

    // A device and its own backup: equal, nothing printed.
    const auto same = run({"diff", "device:" + host(0), (before / "127.0.93.1.txt").string()});
    EXPECT_EQ(same.exitStatus, 0) << same.err;
    EXPECT_EQ(same.out, "");

    // The first operand is the old side and the second the new one. A difference gives status 1,
    // as diff(1) does, and equality gives 0.
    const auto changed = run({"diff", (before / second).string(), "device:" + host(1)});
    EXPECT_EQ(changed.exitStatus, 1) << changed.err;
    EXPECT_EQ(changed.out,
              "wlan_group_id: (empty) -> Hall B\n"
              "wlan_wep_key: changed (values hidden)\n");
    // The secret must not appear in any form; that it changed is all the listing may say.
    EXPECT_EQ(changed.out.find("k3y42"), std::string::npos);
    // With --show-secrets the same two states give the key itself. Here both sides are files,
    // where the run above read the device.
    const auto shown =
        run({"diff", (before / second).string(), (after / second).string(), "--show-secrets"});
    EXPECT_EQ(shown.exitStatus, 1);
    EXPECT_EQ(shown.out,
              "wlan_group_id: (empty) -> Hall B\n"
              "wlan_wep_key: (empty) -> k3y42\n");

    const auto folders = run({"diff", before.string(), after.string()});
    EXPECT_EQ(folders.exitStatus, 1) << folders.err;
    EXPECT_EQ(folders.out,
              "127.0.93.1: only in A\n"
              "127.0.93.2:\n"
              "  wlan_group_id: (empty) -> Hall B\n"
              "  wlan_wep_key: changed (values hidden)\n"
              "127.0.93.3: only in B\n");
    // In JSON a secret that is set becomes a row of asterisks, while an empty one stays empty. It
    // can still be seen that a key was added.
    const auto json = run({"diff", before.string(), after.string(), "--json"});
    EXPECT_EQ(json.exitStatus, 1);
    EXPECT_EQ(json.out,
              "{\"equal\": false, \"hosts\": [\n"
              "  {\"host\": \"127.0.93.1\", \"change\": \"only-in-a\", \"keys\": [], "
              "\"other_lines_differ\": false},\n"
              "  {\"host\": \"127.0.93.2\", \"change\": \"differ\", \"keys\": [{\"key\": "
              "\"wlan_group_id\", \"change\": \"changed\", \"a\": \"\", \"b\": \"Hall B\"}, "
              "{\"key\": \"wlan_wep_key\", \"change\": \"changed\", \"a\": \"\", \"b\": "
              "\"********\"}], \"other_lines_differ\": false},\n"
              "  {\"host\": \"127.0.93.3\", \"change\": \"only-in-b\", \"keys\": [], "
              "\"other_lines_differ\": false}\n"
              "]}\n");
    // A folder compared with itself: equal is true and the status 0. The options may stand before
    // the operands.
    const auto equalFolders = run({"diff", "--json", before.string(), before.string()});
    EXPECT_EQ(equalFolders.exitStatus, 0);
    EXPECT_TRUE(equalFolders.out.starts_with("{\"equal\": true, \"hosts\": [")) << equalFolders.out;

    // A line of no key, and a key only one side has.
    writeFile(folder("edited.txt"), readFile(before / second) + "note=kept by hand\r\n");
    const auto other = run({"diff", (before / second).string(), folder("edited.txt").string()});
    EXPECT_EQ(other.exitStatus, 1);
    // A line whose key is not one of the device's settings is reported as a whole and without its
    // text, but it still counts as a difference.
    EXPECT_EQ(other.out, "other lines differ\n");

    // What cannot be read or compared: status 2.
    const std::pair<std::vector<std::string>, std::string> cannot[] = {
        {{"diff", folder("none.txt").string(), (before / second).string()},
         "rx5ctl: cannot read '" + folder("none.txt").string() + "'\n"},
        {{"diff", before.string(), (before / second).string()},
         "rx5ctl: a backup folder compares with another backup folder only\n"},
        {{"diff", "device:127.0.93.200", (before / second).string()},
         "Network Details : Communication Error(Connection Error)\n"},
    };
    for (const auto& [arguments, err] : cannot) {
        const auto result = run(arguments);
        EXPECT_EQ(result.exitStatus, 2) << arguments[1];
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.out, "");
    }
    // A single operand, and a device given by name instead of address, are refused with the same
    // status.
    EXPECT_EQ(run({"diff", (before / second).string()}).exitStatus, 2);
    EXPECT_EQ(run({"diff", "device:rx5.example", (before / second).string()}).exitStatus, 2);
}

// Waits (bounded) until a device is back from a restart that has made `done` true of its state,
// and serves HTTP again. A restart runs a moment after the request that asked for it.
bool waitUntilBack(devsim::Rx5Device& device,
                   const std::function<bool(const devsim::Rx5State&)>& done) {
    // All three conditions are needed: the new state can be there while the device is still away,
    // and a device that is back may not be listening yet. A program run before that would fail to
    // connect.
    return pollUntil(
        [&] { return done(device.state()) && !device.away() && device.http().listening(); }, 5s);
}

// A restart that applies the values a send left pending.
bool applied(const devsim::Rx5State& state) {
    // Also true of a device that was never sent anything, so it is a sign of a finished restart
    // only after a send has left values pending.
    return !state.pending.has_value();
}

// A restart that moves the device to `address`.
std::function<bool(const devsim::Rx5State&)> servingAt(const std::string& address) {
    // The address is captured by value, since the returned function is used after the parameter is
    // gone.
    return [address](const devsim::Rx5State& state) {
        return devsim::ipText(state.identity.ip) == address;
    };
}

TEST_F(FleetProgram, ApplySendsOnlyWhatDiffersAndASecondApplySendsNothing) {
    startDevices(3);
    writeFile(folder("template.txt"),
              "# every hall\n"
              "wlan_group_id=Hall {site}\n"
              "time_diff=-05:00\n"
              "gateway_addr=10.0.0.1\n");
    // The column name site fills {site} in the template, looked up by host. The second value is
    // quoted because it contains the separator; the quotes do not reach the device.
    writeFile(folder("vars.csv"),
              "host,site\n"
              "127.0.93.1,A\n"
              "127.0.93.2,\"B, east\"\n"
              "127.0.93.3,C\n");
    // The third device already holds what its row gives, so it has to be left out of every send.
    setParameter(2, "wlan_group_id", "Hall C");
    setParameter(2, "time_diff", "-05:00");
    setParameter(2, "gateway_addr", "10.0.0.1");
    // The common part of the command; check and restart below are copies with one more option.
    const std::vector<std::string> apply{"apply",
                                         "--hosts",
                                         hostList(host(0) + "\n" + host(1) + "\n" + host(2) + "\n"),
                                         "--template",
                                         folder("template.txt").string(),
                                         "--vars",
                                         folder("vars.csv").string()};
    const auto posts = [&] {
        return requests(0, "POST") + requests(1, "POST") + requests(2, "POST");
    };

    // --check: the drift, and nothing sent.
    auto check = apply;
    check.push_back("--check");
    const auto drift = run(check);
    // Drift found by --check has a status of its own, 3, which tells it from success and from
    // failure.
    EXPECT_EQ(drift.exitStatus, 3) << drift.err;
    // Changes are listed in the order of the template, each with the value read from the device
    // and the value it would get. Placeholders are already filled in for the host.
    EXPECT_EQ(drift.out,
              "Line  Host        Status        Changes\n"
              "1     127.0.93.1  would-change  wlan_group_id: (empty) -> Hall A; time_diff: +09:00 "
              "-> -05:00; gateway_addr: (empty) -> 10.0.0.1\n"
              "2     127.0.93.2  would-change  wlan_group_id: (empty) -> Hall B, east; time_diff: "
              "+09:00 -> -05:00; gateway_addr: (empty) -> 10.0.0.1\n"
              "3     127.0.93.3  unchanged\n"
              "1 unchanged, 2 would-change.\n");
    EXPECT_EQ(posts(), 0);

    auto restart = apply;
    restart.push_back("--restart");
    const auto first = run(restart);
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_TRUE(first.out.ends_with("1 unchanged, 2 changed.\n")) << first.out;
    EXPECT_EQ(requests(0, "POST"), 2);  // the settings and the restart
    EXPECT_EQ(requests(1, "POST"), 2);
    EXPECT_EQ(requests(2, "POST"), 0);
    for (std::size_t device = 0; device < 2; ++device) {
        // Without this wait the second apply could find the device away, or still holding the old
        // values, and would send again.
        ASSERT_TRUE(waitUntilBack(m_devices->device(device), applied));
    }
    const auto state = m_devices->device(1).state().parameters;
    EXPECT_EQ(devsim::parameterValue(state, "wlan_group_id"), "Hall B, east");
    EXPECT_EQ(devsim::parameterValue(state, "time_diff"), "-05:00");

    // Once the devices are back with the values, a second apply sends nothing.
    const auto second = run(restart);
    EXPECT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_TRUE(second.out.ends_with("3 unchanged.\n")) << second.out;
    // Still the two requests for each of the first two devices and none for the third. The check
    // for no drift then ends with 0 instead of 3.
    EXPECT_EQ(posts(), 4);
    EXPECT_EQ(run(check).exitStatus, 0);
}

TEST_F(FleetProgram, ApplyListsChangesAsJsonWithSecretsMasked) {
    startDevices(2);
    writeFile(folder("template.txt"), "wlan_enable=on\nwlan_wep_key=k3y42\n");
    // The second host has no device, so a reachable and an unreachable one stand in the same list.
    const auto result = run({"apply", "--hosts", hostList(host(0) + "\n127.0.93.200\n"),
                             "--template", folder("template.txt").string(), "--json"});
    EXPECT_EQ(result.exitStatus, 1);
    // Both rows have the same fields. The changed row keeps the secret's old empty value and masks
    // the new one; the failed row has no changes and gives the error as its message.
    EXPECT_EQ(result.out,
              "[\n"
              "  {\"host\": \"127.0.93.1\", \"status\": \"changed\", \"changes\": [{\"key\": "
              "\"wlan_enable\", \"old\": \"off\", \"new\": \"on\"}, {\"key\": \"wlan_wep_key\", "
              "\"old\": \"\", \"new\": \"********\"}], \"message\": \"Transfer Complete\"},\n"
              "  {\"host\": \"127.0.93.200\", \"status\": \"failed\", \"changes\": [], "
              "\"message\": \"Network Details : Communication Error(Connection Error)\"}\n"
              "]\n");
    EXPECT_EQ(result.out.find("k3y42"), std::string::npos);
    EXPECT_EQ(result.err,
              "127.0.93.200:\nNetwork Details : Communication Error(Connection Error)\n");
    // Without --restart there is one POST, the settings alone.
    EXPECT_EQ(requests(0, "POST"), 1);
}

TEST_F(FleetProgram, ApplyRefusesTemplatesAndVarsItCannotUseBeforeSendingAnything) {
    startDevices(2);
    const auto hosts = hostList(host(0) + "\n" + host(1) + "\n");
    // One refused input. err starts with a file name, because the loop puts the program's name and
    // the test folder in front of it.
    struct Case {
        const char* name;
        std::string templateText;
        std::string varsText;  // empty: no --vars
        std::string err;
    };
    const Case cases[] = {
        {"unknown key", "time_diff=+09:00\nessid=x\n", "",
         "template.txt line 2: unknown key 'essid'\n"},
        {"unmatched brace", "\nwlan_group_id=Hall {site\n", "",
         "template.txt line 2: a '{' without its '}' (write {{ for the brace itself)\n"},
        {"placeholder without vars", "wlan_group_id=Hall {site}\n", "",
         "template.txt line 1: {site} needs a row of --vars FILE\n"},
        {"missing column", "time_diff=+09:00\nwlan_group_id=Hall {site}\n",
         "host,room\n127.0.93.1,A\n127.0.93.2,B\n",
         "template.txt line 2: the vars file has no column site\n"},
        {"missing row", "wlan_group_id=Hall {site}\n", "host,site\n127.0.93.1,A\n",
         "vars.csv has no row for the host 127.0.93.2 (" + hosts + " line 2)\n"},
        {"vars line", "wlan_group_id=Hall {site}\n", "host,site\n127.0.93.1,A\n127.0.93.2\n",
         "vars.csv line 3: 1 cells, but the heading has 2 columns\n"},
        {"value the field refuses", "time_diff=+05:30\n", "",
         "template.txt (host 127.0.93.1): time_diff takes one of -12:00, -11:00, ... 00:00, "
         "+01:00, ... +12:00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder("template.txt"), c.templateText);
        std::vector<std::string> arguments{"apply", "--hosts", hosts, "--template",
                                           folder("template.txt").string()};
        // vars.csv may remain from the case before; it plays a part only when the option names it.
        if (!c.varsText.empty()) {
            writeFile(folder("vars.csv"), c.varsText);
            arguments.insert(arguments.end(), {"--vars", folder("vars.csv").string()});
        }
        const auto result = run(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "rx5ctl: " + m_folder.path().string() + "/" + c.err);
    }
    // Not even a GET went out in any of the cases, so the files are checked for the whole list
    // before the first host is contacted.
    EXPECT_EQ(requests(0) + requests(1), 0);
}

TEST_F(FleetProgram, RestoreGivesAReplacementTheFailedDevicesSettings) {
    startDevices(2);
    setParameter(0, "wlan_group_id", "Hall A");
    setParameter(0, "time_diff", "-05:00");
    setParameter(1, "login_passwd", "factory");  // the replacement comes with its own login
    writeFile(folder("factory"), "factory\n");
    const auto backups = folder("backups");
    ASSERT_EQ(run({"backup", "--host", host(0), backups.string()}).exitStatus, 0);

    // The first device fails: it leaves its address.
    setParameter(0, "ip_addr_self", "127.0.93.60");
    m_devices->device(0).restart();
    ASSERT_TRUE(waitUntilBack(m_devices->device(0), servingAt("127.0.93.60")));
    // The replacement takes the failed device's address.
    const std::vector<std::string> factory{"--password-file", folder("factory").string()};
    auto get = std::vector<std::string>{"get", "--host", host(1)};
    // run still passes RX5_PASSWORD=secret, so the password file has to take precedence for the
    // replacement to accept the login.
    get.insert(get.end(), factory.begin(), factory.end());
    ASSERT_EQ(run(get).exitStatus, 0);
    auto moved = std::vector<std::string>{
        "put", "--host", host(1), "--set", "ip_addr_self=" + host(0), "--restart"};
    moved.insert(moved.end(), factory.begin(), factory.end());
    ASSERT_EQ(run(moved).exitStatus, 0);
    // From here on host(0) reaches device 1, while m_devices still knows it by its old index.
    ASSERT_TRUE(waitUntilBack(m_devices->device(1), servingAt(host(0))));

    auto restore = std::vector<std::string>{
        "restore", "--host", host(0), "--from", (backups / "127.0.93.1.txt").string(), "--restart"};
    // The move changed the address alone, so the replacement still wants its factory password
    // until the restore has taken effect.
    restore.insert(restore.end(), factory.begin(), factory.end());
    const auto restored = run(restore);
    ASSERT_EQ(restored.exitStatus, 0) << restored.err;
    EXPECT_EQ(restored.out, "Transfer Complete\n");
    // The replacement is read before it is sent the backup, and the text about restarting follows
    // because of --restart.
    EXPECT_EQ(restored.err,
              "Reception Successful\n"
              "To activate the settings it is necessary to restart the communication function.\n"
              "Do you wish to re-start?\n"
              "It may take the RX-5 about 1 minute to restart.\n");
    ASSERT_TRUE(waitUntilBack(m_devices->device(1), applied));
    // The replacement now holds every setting of the backup, the login included.
    const auto compared =
        run({"diff", "device:" + host(0), (backups / "127.0.93.1.txt").string(), "--show-secrets"});
    // This run logs in with the password from the environment again, which works only because the
    // restore brought the failed device's login along. Showing the secrets has the keys and
    // passwords compared in the open.
    EXPECT_EQ(compared.exitStatus, 0) << compared.out << compared.err;
    EXPECT_EQ(devsim::parameterValue(m_devices->device(1).state().parameters, "login_passwd"),
              "secret");
}

TEST_F(FleetProgram, RestoreDecodesASettingsHistoryFileOnce) {
    startDevices(2);
    // A send kept in the settings history holds its values encoded.
    ASSERT_EQ(run({"get", "--host", host(0)}).exitStatus, 0);
    // The values are picked for their characters: a space and plus signs are what the encoding of
    // the history changes.
    ASSERT_EQ(run({"put", "--host", host(0), "--set", "wlan_group_id=Main Office", "--set",
                   "time_diff=+01:00", "--set", "smtp_server_name=mail+1@x.example", "--history"})
                  .exitStatus,
              0);
    const auto history = folder("home") / "SettingH_127_0_93_1.txt";
    // Confirms that the file really is encoded; otherwise the restore below would prove nothing
    // about decoding.
    ASSERT_NE(readFile(history).find("wlan_group_id=Main%26nbspOffice\r\n"), std::string::npos);

    const auto restored =
        run({"restore", "--host", host(1), "--from", history.string(), "--no-such"});
    // An unknown option ends the run with a usage error, even though the rest of the command is
    // complete.
    EXPECT_EQ(restored.exitStatus, 2);
    const auto sent = run({"restore", "--host", host(1), "--from", history.string()});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
    // Without --restart the values wait in pending, so they are looked for there and not among the
    // current parameters.
    const auto pending = m_devices->device(1).state().pending;
    ASSERT_TRUE(pending.has_value());
    // Compared with what was typed at the start. A second decoding in the manner of web forms,
    // where a plus stands for a space, would spoil the time and the server name.
    EXPECT_EQ(devsim::parameterValue(*pending, "wlan_group_id"), "Main Office");
    EXPECT_EQ(devsim::parameterValue(*pending, "time_diff"), "+01:00");
    EXPECT_EQ(devsim::parameterValue(*pending, "smtp_server_name"), "mail+1@x.example");

    // diff reads a settings history file as restore does: what was typed.
    writeFile(folder("typed.txt"), "wlan_group_id=Main Office\r\ntime_diff=+01:00\r\n");
    // %2b0100 is the plus sign encoded and the colon left out. For the files to be equal, diff has
    // to undo both.
    writeFile(folder("SettingH_10_0_0_1.txt"),
              "wlan_group_id=Main%26nbspOffice\r\ntime_diff=%2b0100\r\n");
    const auto same =
        run({"diff", folder("SettingH_10_0_0_1.txt").string(), folder("typed.txt").string()});
    EXPECT_EQ(same.exitStatus, 0) << same.out;
}

TEST_F(FleetProgram, RestoreRefusesWhatItCannotSend) {
    startDevices(1);
    writeFile(folder("notes.txt"), "nothing of a device\n");
    // One file is missing and one can be read but has no line that sets anything; the two get
    // different messages.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"restore", "--host", host(0), "--from", folder("none.txt").string()},
         "rx5ctl: cannot read '" + folder("none.txt").string() + "'\n"},
        {{"restore", "--host", host(0), "--from", folder("notes.txt").string()},
         "rx5ctl: '" + folder("notes.txt").string() + "' holds no setting of a device\n"},
    };
    for (const auto& [arguments, err] : cases) {
        const auto result = run(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err, err);
    }
    // Without --from there is nothing to restore, which is refused as well.
    EXPECT_EQ(run({"restore", "--host", host(0)}).exitStatus, 2);
    // The backup file is read before the device, so an unusable one causes no traffic.
    EXPECT_EQ(requests(0), 0);
}

TEST(FleetXmlUpdate, UpdatesEachListedDeviceAtOnce) {
    TempFolder folder;
    // The simulator runs as a program of its own here, because the update needs its FTP side and
    // its disk folders. Port 0 lets the system choose free ports, which are then read from the
    // lines it prints.
    ChildProcess devices(RX5_DEVSIM_PATH,
                         {"--udp-port", "0", "--devices", "2", "--first-ip", "127.0.93.101",
                          "--http-port", "0", "--restart-time", "0.5", "--disk-folder",
                          (folder.path() / "disks").string(), "--duration", "100"});
    std::string httpPort;
    std::string ftpPort;
    std::smatch match;
    // The two lines may come in either order and among others, so up to five are read, and reading
    // stops once both ports are known. A line that does not come within its time counts as empty.
    for (int line = 0; line < 5 && (httpPort.empty() || ftpPort.empty()); ++line) {
        const std::string text = devices.readLine(10s).value_or("");
        // match refers into text, so text has to be a named string that lives as long as the match
        // is read; str() then copies the number out.
        if (std::regex_match(text, match,
                             std::regex("rx5-devsim: listening on http port (\\d+)"))) {
            httpPort = match[1].str();
        } else if (std::regex_match(text, match, std::regex("rx5-devsim: ftp port (\\d+), .*"))) {
            ftpPort = match[1].str();
        }
    }
    ASSERT_FALSE(httpPort.empty() || ftpPort.empty());
    writeFile(folder.path() / "panel.xml", "<?xml version=\"1.0\"?>\n<panel/>\n");
    // The unusable name stands between the good hosts to show that it neither stops the list nor
    // shifts the line numbers.
    writeFile(folder.path() / "hosts.txt", "127.0.93.101\nbad/name\n127.0.93.102\n");
    const auto result = runProgram(
        RX5CTL_PATH,
        {"xml-update", "--hosts", (folder.path() / "hosts.txt").string(), "--login-id", "vyx-user",
         "--http-port", httpPort, "--ftp-port", ftpPort, (folder.path() / "panel.xml").string()},
        {"RX5_PASSWORD=qmr-tulvex"}, 120s);
    // Status 1 for the refused line, although both devices are updated.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_EQ(result.out,
              "Line  Host          Result\n"
              "1     127.0.93.101  Update completed.\n"
              "2                   not sent: not a host name: 'bad/name'\n"
              "3     127.0.93.102  Update completed.\n"
              "2 of 3 hosts updated.\n");
    // Each host's statuses together, in the list's order.
    const auto first = result.err.find("line 1: 127.0.93.101\nProcessing(0)\n");
    const auto second = result.err.find("line 3: 127.0.93.102\nProcessing(0)\n");
    ASSERT_NE(first, std::string::npos) << result.err;
    ASSERT_NE(second, std::string::npos) << result.err;
    // The search starts at the first host's heading, so it finds the completion that follows it.
    // That has to come before the second heading, which proves that the messages of the two hosts
    // are not mixed.
    EXPECT_NE(result.err.find("Update completed.\n", first), std::string::npos);
    EXPECT_LT(result.err.find("Update completed.\n", first), second);
    for (const char* mac : {"00-80-92-00-00-01", "00-80-92-00-00-02"}) {
        // Each device keeps its disk in a folder named after its MAC, and the drive C: is a plain
        // folder below it. The file has to arrive there byte for byte.
        EXPECT_EQ(readFile(folder.path() / "disks" / mac / "C:" / "www" / "panel.xml"),
                  "<?xml version=\"1.0\"?>\n<panel/>\n")
            << mac;
    }
}

}  // namespace
}  // namespace rx5::test
