// rx5ctl backup of many simulated devices, some of which never answer over HTTP: --jobs 32
// against --jobs 1 on the same host list (what a user had before: one host after another),
// against the floor (the silent hosts' time limits once, plus the answering hosts' reads shared
// over the jobs), and its peak memory against the limit of 64 MiB.
//
//   fleet_backup_bench [--devices 256] [--silent 26] [--jobs 32] [--serial 1]
//
// The devices are two rx5-devsim processes on loopback from 127.0.1.1, the second with
// --http-silent; the silent hosts are spread evenly over the host list. --serial 0 leaves out
// the run with --jobs 1 (it takes the silent hosts' time limits one after another).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "figure_line.h"
#include "process_figures.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::chrono_literals;
using rx5::test::ChildProcess;

constexpr int kCommunicationTime = 3;
constexpr double kMemoryLimitMiB = 64;

// Devices of one rx5-devsim process, with the addresses it printed.
struct Devices {
    std::unique_ptr<ChildProcess> process;
    std::vector<std::string> addresses;
};

Devices startDevices(std::size_t count, const std::string& firstIp, std::uint16_t port,
                     bool silent) {
    std::vector<std::string> arguments{"--udp-port", "0",     "--devices",   std::to_string(count),
                                       "--first-ip", firstIp, "--http-port", std::to_string(port),
                                       "--duration", "1200"};
    if (silent) {
        arguments.push_back("--http-silent");
    }
    Devices devices;
    devices.process = std::make_unique<ChildProcess>(RX5_DEVSIM_PATH, arguments);
    const std::regex device(R"(  \S+ (\S+) \S+)");
    std::smatch match;
    while (const auto line = devices.process->readLine(20s)) {
        if (std::regex_match(*line, match, device)) {
            devices.addresses.push_back(match[1].str());
        } else if (line->starts_with("rx5-devsim: ftp port")) {
            break;
        }
    }
    return devices;
}

// The address after a dotted one.
std::string followingAddress(const std::string& address) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(address.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
    const unsigned next = (a << 24 | b << 16 | c << 8 | d) + 1;
    return std::to_string(next >> 24) + "." + std::to_string((next >> 16) & 255) + "." +
           std::to_string((next >> 8) & 255) + "." + std::to_string(next & 255);
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    int exitStatus = -1;
    int saved = 0;
};

// rx5ctl backup under GNU time: wall time and peak memory.
Run backup(const std::string& hosts, int jobs, std::uint16_t port,
           const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    const std::vector<std::string> arguments{"-f",          "%e %M",
                                             RX5CTL_PATH,   "backup",
                                             "--hosts",     hosts,
                                             "--jobs",      std::to_string(jobs),
                                             "--port",      std::to_string(port),
                                             "--login-id",  "vyx-user",
                                             "--comm-time", std::to_string(kCommunicationTime),
                                             "--json",      folder.string()};
    const auto run = rx5::test::runProgram("/usr/bin/time", arguments, {"RX5_PASSWORD=qmr-tulvex"},
                                           std::chrono::seconds(1800));
    Run result;
    result.exitStatus = run.exitStatus;
    // GNU time's figures are the last line of the error output.
    const auto lastLine = run.err.find_last_of('\n', run.err.size() - 2);
    const char* figures = run.err.c_str() + (lastLine == std::string::npos ? 0 : lastLine + 1);
    char* end = nullptr;
    result.seconds = std::strtod(figures, &end);
    result.peakMiB = std::strtod(end, nullptr) / 1024;
    for (std::size_t at = run.out.find("\"saved\""); at != std::string::npos;
         at = run.out.find("\"saved\"", at + 1)) {
        ++result.saved;
    }
    return result;
}

std::string hostList(const std::vector<std::string>& hosts) {
    std::string text;
    for (const auto& host : hosts) {
        text += host + "\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const auto devices = rx5::bench::countArgument(argc, argv, "--devices", 256);
    const auto silent = std::min(rx5::bench::countArgument(argc, argv, "--silent", 26), devices);
    const auto jobs = static_cast<int>(rx5::bench::countArgument(argc, argv, "--jobs", 32));
    const bool serial = rx5::bench::countArgument(argc, argv, "--serial", 1) != 0;

    // Every simulated device listens on its own address at this one port, which --port names.
    const std::uint16_t port = rx5::test::freeTcpPort();
    const Devices answering = startDevices(devices - silent, "127.0.1.1", port, false);
    // The silent ones take the addresses after the answering ones.
    const Devices quiet = startDevices(
        silent,
        followingAddress(answering.addresses.empty() ? "127.0.1.0" : answering.addresses.back()),
        port, true);
    if (answering.addresses.size() != devices - silent || quiet.addresses.size() != silent) {
        std::fprintf(stderr, "the simulated devices did not start (%zu and %zu of %zu)\n",
                     answering.addresses.size(), quiet.addresses.size(), devices);
        return 1;
    }
    // The silent hosts spread evenly over the list.
    std::vector<std::string> hosts;
    std::size_t nextQuiet = 0;
    for (std::size_t i = 0; i < answering.addresses.size(); ++i) {
        while (nextQuiet < silent && nextQuiet * devices <= hosts.size() * silent) {
            hosts.push_back(quiet.addresses[nextQuiet++]);
        }
        hosts.push_back(answering.addresses[i]);
    }
    while (nextQuiet < silent) {
        hosts.push_back(quiet.addresses[nextQuiet++]);
    }

    const rx5::test::TempFolder folder;
    const auto allHosts = (folder.path() / "hosts.txt").string();
    const auto answeringHosts = (folder.path() / "answering.txt").string();
    rx5::test::writeFile(allHosts, hostList(hosts));
    rx5::test::writeFile(answeringHosts, hostList(answering.addresses));

    const Run parallel = backup(allHosts, jobs, port, folder.path() / "backups");
    std::printf("backup --jobs %d of %zu hosts (%zu silent): %.2f s, %d saved, exit %d, %.1f MiB\n",
                jobs, hosts.size(), silent, parallel.seconds, parallel.saved, parallel.exitStatus,
                parallel.peakMiB);
    // The floor: every silent host costs two time limits (its probe's and its read's), run side
    // by side as far as the jobs allow; the answering hosts' reads one by one, shared over them.
    const Run reads = backup(answeringHosts, 1, port, folder.path() / "reads");
    const double rounds = static_cast<double>((silent + jobs - 1) / static_cast<std::size_t>(jobs));
    const double floor = rounds * 2 * kCommunicationTime + reads.seconds / jobs;
    std::printf("the answering hosts one by one: %.2f s; floor %.2f s\n", reads.seconds, floor);

    const std::string what = "rx5ctl backup of " + std::to_string(hosts.size()) + " devices (" +
                             std::to_string(silent) + " silent, --comm-time 3)";
    if (serial) {
        const Run oneByOne = backup(allHosts, 1, port, folder.path() / "serial");
        std::printf("backup --jobs 1: %.2f s, %d saved, exit %d\n", oneByOne.seconds,
                    oneByOne.saved, oneByOne.exitStatus);
        rx5::bench::printFigure(what + ", against --jobs 1",
                                {"--jobs " + std::to_string(jobs), parallel.seconds, "s"},
                                {"--jobs 1", oneByOne.seconds, "s"});
    }
    rx5::bench::printFigure(what + ", against the floor",
                            {"--jobs " + std::to_string(jobs), parallel.seconds, "s"},
                            {"floor", floor, "s"}, rx5::bench::atMost(1.2));
    rx5::bench::printFigure(what + ", peak memory",
                            {"--jobs " + std::to_string(jobs), parallel.peakMiB, "MiB"},
                            {"limit", kMemoryLimitMiB, "MiB"}, rx5::bench::atMost(1.0));
    const bool allSaved =
        parallel.saved == static_cast<int>(devices - silent) && parallel.exitStatus == 1;
    return allSaved ? 0 : 1;
}
