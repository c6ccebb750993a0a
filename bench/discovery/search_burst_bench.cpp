// One search answered by 256 simulated devices at once: how many are recorded (all of them must
// be), and how long from the request to the last reply handled, side by side with a bare
// blocking UDP socket receiving the same burst; then the peak memory of rx5ctl doing the same
// search as a program, against rx5ctl started without a command (its libraries and nothing
// else), both measured by GNU time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devsim/udp_device.h"
#include "figure_line.h"
#include "process_figures.h"
#include "settings_utility/discovery/datagrams.h"
#include "settings_utility/discovery/network_initialization.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback.h"

namespace {

constexpr int kDevices = 256;
constexpr auto kBareLimit = std::chrono::seconds(5);

class SilentPrompter final : public rx5::Prompter {
public:
    rx5::PromptAnswer show(const std::string& text, rx5::PromptIcon, rx5::PromptButtons) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return rx5::PromptAnswer::Ok;
    }
};

struct Burst {
    int recorded = 0;
    double lastReplyMs = 0;
};

Burst searchInProcess(std::uint16_t devicePort) {
    SilentPrompter prompter;
    rx5::discovery::NetworkInitialization::Options options;
    options.broadcastAddress = QHostAddress(QString::fromLatin1(rx5::test::kLoopbackBroadcast));
    rx5::discovery::NetworkInitialization network(prompter, options);
    network.setSendPort(devicePort);
    network.setReceivePort(rx5::test::freeUdpPort());

    Burst result;
    QElapsedTimer clock;
    QObject::connect(&network, &rx5::discovery::NetworkInitialization::deviceFound,
                     [&] { result.lastReplyMs = static_cast<double>(clock.nsecsElapsed()) / 1e6; });
    QEventLoop loop;
    QObject::connect(&network, &rx5::discovery::NetworkInitialization::searchFinished, &loop,
                     &QEventLoop::quit);
    clock.start();
    network.startSearch();
    loop.exec();
    result.recorded = network.table().count();
    return result;
}

// The least a program can do: one socket, the request broadcast on loopback, and a blocking
// receive of every reply until all devices have answered (or the time is up).
Burst searchBare(std::uint16_t devicePort) {
    Burst result;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return result;
    }
    sockaddr_in devices{};
    devices.sin_family = AF_INET;
    devices.sin_port = htons(devicePort);
    ::inet_pton(AF_INET, rx5::test::kLoopbackBroadcast, &devices.sin_addr);
    const auto request = rx5::discovery::searchRequest();
    const auto start = std::chrono::steady_clock::now();
    ::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&devices),
             sizeof devices);
    std::array<std::uint8_t, 512> reply{};
    while (result.recorded < kDevices) {
        const auto left = kBareLimit - (std::chrono::steady_clock::now() - start);
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1,
                   static_cast<int>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(left).count())) <= 0) {
            break;
        }
        if (::recv(fd, reply.data(), reply.size(), 0) > 0) {
            ++result.recorded;
            result.lastReplyMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
    }
    ::close(fd);
    return result;
}

// The peak memory of a program run to its end, in MiB, as GNU time reports it; with its exit
// status and standard output.
struct Measured {
    double peakMiB = 0;
    int exitStatus = -1;
    std::string out;
};
Measured measured(const std::vector<std::string>& arguments) {
    std::vector<std::string> timed = {"-f", "%M", RX5CTL_PATH};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    const auto run = rx5::test::runProgram("/usr/bin/time", timed);
    // GNU time's figure is the last line of the error output.
    const auto lastLine = run.err.find_last_of('\n', run.err.size() - 2);
    const double kib =
        std::strtod(run.err.c_str() + (lastLine == std::string::npos ? 0 : lastLine + 1), nullptr);
    return {kib / 1024, run.exitStatus, run.out};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto runs = static_cast<int>(rx5::bench::countArgument(argc, argv, "--runs", 5));

    devsim::UdpDeviceOptions options;
    options.listenPort = 0;
    options.devices = devsim::makeDevices(kDevices);
    devsim::UdpDevice devices(options);

    bool allRecorded = true;
    std::vector<double> ours;
    std::vector<double> bare;
    for (int run = 0; run < runs; ++run) {
        const Burst inProcess = searchInProcess(devices.port());
        const Burst plain = searchBare(devices.port());
        std::printf("search %d: %d and %d of %d recorded\n", run + 1, inProcess.recorded,
                    plain.recorded, kDevices);
        allRecorded = allRecorded && inProcess.recorded == kDevices && plain.recorded == kDevices;
        ours.push_back(inProcess.lastReplyMs);
        bare.push_back(plain.lastReplyMs);
    }
    rx5::bench::printFigure("search burst of 256 replies, request to last reply handled",
                            {"NetworkInitialization", rx5::bench::median(ours), "ms"},
                            {"bare UDP socket", rx5::bench::median(bare), "ms"});

    const Measured search = measured(
        {"search", "--json", "--broadcast", rx5::test::kLoopbackBroadcast, "--send-port",
         std::to_string(devices.port()), "--recv-port", std::to_string(rx5::test::freeUdpPort())});
    const Measured idle = measured({});
    int listed = 0;
    for (std::size_t at = search.out.find("\"ip\""); at != std::string::npos;
         at = search.out.find("\"ip\"", at + 1)) {
        ++listed;
    }
    std::printf("rx5ctl search: exit %d, %d of %d listed\n", search.exitStatus, listed, kDevices);
    rx5::bench::printFigure("rx5ctl search of 256 devices, peak memory",
                            {"rx5ctl search", search.peakMiB, "MiB"},
                            {"rx5ctl without a command", idle.peakMiB, "MiB"});
    allRecorded = allRecorded && listed == kDevices && search.exitStatus == 0;
    return allRecorded ? 0 : 1;
}
