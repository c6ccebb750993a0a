// One search answered by 256 simulated devices at once: how many are recorded (all of them must
// be), how long from the request to the last reply handled, and the peak memory of rx5ctl
// doing the same search as a program.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devsim/udp_device.h"
#include "settings_utility/discovery/network_initialization.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback.h"

namespace {

constexpr int kDevices = 256;

class SilentPrompter final : public rx5::Prompter {
public:
    rx5::PromptAnswer show(const std::string& text, rx5::PromptIcon, rx5::PromptButtons) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return rx5::PromptAnswer::Ok;
    }
};

struct InProcessResult {
    int recorded = 0;
    double lastReplyMs = 0;
};

InProcessResult searchInProcess(std::uint16_t devicePort) {
    SilentPrompter prompter;
    rx5::discovery::NetworkInitialization::Options options;
    options.broadcastAddress = QHostAddress(QString::fromLatin1(rx5::test::kLoopbackBroadcast));
    rx5::discovery::NetworkInitialization network(prompter, options);
    network.setSendPort(devicePort);
    network.setReceivePort(rx5::test::freeUdpPort());

    InProcessResult result;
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    devsim::UdpDeviceOptions options;
    options.listenPort = 0;
    options.devices = devsim::makeDevices(kDevices);
    devsim::UdpDevice devices(options);

    bool allRecorded = true;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const InProcessResult result = searchInProcess(devices.port());
        std::printf("in-process search %d: %d of %d recorded, last reply handled after %.2f ms\n",
                    run + 1, result.recorded, kDevices, result.lastReplyMs);
        allRecorded = allRecorded && result.recorded == kDevices;
        times.push_back(result.lastReplyMs);
    }
    std::sort(times.begin(), times.end());
    std::printf("median time from request to last reply handled: %.2f ms\n",
                times[times.size() / 2]);

    const auto program = rx5::test::runProgram(
        RX5CTL_PATH,
        {"search", "--json", "--broadcast", rx5::test::kLoopbackBroadcast, "--send-port",
         std::to_string(devices.port()), "--recv-port", std::to_string(rx5::test::freeUdpPort())});
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    int listed = 0;
    for (std::size_t at = program.out.find("\"ip\""); at != std::string::npos;
         at = program.out.find("\"ip\"", at + 1)) {
        ++listed;
    }
    std::printf("rx5ctl search: exit %d, %d of %d listed, peak memory %ld KiB\n",
                program.exitStatus, listed, kDevices, usage.ru_maxrss);
    allRecorded = allRecorded && listed == kDevices && program.exitStatus == 0;
    return allRecorded ? 0 : 1;
}
