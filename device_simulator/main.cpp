// rx5-devsim: a simulated RX-5 on loopback for tests, demos and benchmarks.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <asio.hpp>

#include "devsim/devsim_options.h"
#include "devsim/rx5_fleet.h"
#include "devsim/system_side.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = devsim::parseDevsimOptions(args);
    if (!parsed.ok) {
        std::cerr << "rx5-devsim: " << parsed.error << "\n"
                  << "Try 'rx5-devsim --help' for more information.\n";
        return kExitUsage;
    }
    if (parsed.options.help) {
        std::cout << devsim::devsimUsage() << std::flush;
        return 0;
    }

    // The signals are caught before the first line is printed: a script that reads the port and
    // then sends SIGTERM must always see a clean end.
    asio::io_context io;
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const std::error_code& ec, int) {
        if (!ec) {
            io.stop();
        }
    });
    // Without a duration this timer is never armed, and a signal is what ends the run.
    asio::steady_timer deadline(io);
    if (parsed.options.duration) {
        deadline.expires_after(*parsed.options.duration);
        deadline.async_wait([&](const std::error_code& ec) {
            if (!ec) {
                io.stop();
            }
        });
    }

    const auto& options = parsed.options;
    // The system commands come with the HTTP side; the side outlives the fleet.
    std::optional<devsim::SystemSide> systemSide;
    if (options.httpPort) {
        // A copy, because the options are const here and an empty root is filled in below.
        auto systemOptions = options.system;
        // A root given by the user is used as it stands; a new temporary folder is made when there
        // is none, and its path is written into systemOptions.root.
        if (systemOptions.root.empty() && !devsim::makeDiskFolder(systemOptions.root)) {
            std::cerr << "rx5-devsim: cannot make a folder for the devices' disks\n";
            return kExitFailure;
        }
        systemSide.emplace(std::move(systemOptions));
    }
    devsim::FleetOptions fleetOptions{.udp = options.udp,
                                      .httpPort = options.httpPort,
                                      .httpFaults = options.httpFaults,
                                      .restartTime = options.restartTime,
                                      .neverBackAfterRestart = options.neverBack,
                                      .sides = {}};
    if (systemSide) {
        // Called by the fleet's constructor once per device. It holds systemSide by reference, so
        // systemSide has to be declared before the fleet and destroyed after it.
        fleetOptions.sides.push_back([&](devsim::Rx5Device& d) { systemSide->install(d); });
    }
    // One line per request, whole lines only: the loop's threads take turns.
    std::ofstream requestLog;
    std::mutex requestLogMutex;
    if (!options.requestLog.empty()) {
        // Opened for appending, so the lines of earlier runs stay in the file.
        requestLog.open(options.requestLog, std::ios::app);
        if (!requestLog) {
            std::cerr << "rx5-devsim: cannot open the request log " << options.requestLog << "\n";
            return kExitFailure;
        }
        // Runs on the threads of the fleet's loop and uses the stream and the mutex by reference.
        // Both are declared before the fleet, so they are still there while its threads run.
        fleetOptions.onHttpRequest = [&](const std::string& address,
                                         const devsim::HttpRequest& request) {
            const std::lock_guard lock(requestLogMutex);
            // std::endl flushes each line, so a reader of the log sees a request as soon as it is
            // logged.
            requestLog << address << ' ' << request.method << ' ' << request.target << std::endl;
        };
    }
    const devsim::SettingsSide settings(options.settings);
    // Added after the system side, so on a restart the system side's hook runs before the one of
    // the settings side.
    fleetOptions.sides.push_back([&settings](devsim::Rx5Device& d) { settings.install(d); });
    devsim::Rx5Fleet fleet(std::move(fleetOptions));
    if (!fleet.listening()) {
        std::cerr << "rx5-devsim: " << fleet.errorText() << "\n";
        return kExitFailure;
    }

    // The port printed below is asked from the fleet and not from the options, where 0 only means
    // that a free one is to be picked.
    const auto devices = fleet.udp().devices();
    std::cout << "rx5-devsim: listening on udp port " << fleet.udp().port() << " ("
              << devices.size() << " devices)" << std::endl;
    for (const auto& d : devices) {
        std::cout << "  " << devsim::macText(d.mac) << " " << devsim::ipText(d.ip) << " "
                  << devsim::ipText(d.mask) << "\n";
    }
    if (options.httpPort) {
        std::cout << "rx5-devsim: listening on http port " << fleet.httpPort() << "\n";
        // systemSide was filled under this same condition, so it holds a value here.
        std::cout << "rx5-devsim: ftp port " << systemSide->ftpPort() << ", disks in "
                  << systemSide->root().string() << "\n";
    }
    // io.run() blocks next; without this flush the device lines could sit in the buffer while a
    // script waits for them on a pipe.
    std::cout << std::flush;

    // Serves only the signals and the deadline; the devices run on the fleet's own loop. On return
    // the fleet is destroyed first, which stops its threads before the log, its mutex and the
    // system side go.
    io.run();
    return 0;
}
