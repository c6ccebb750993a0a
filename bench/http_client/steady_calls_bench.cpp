// Many calls on one thread, then calls on threads that end: open descriptors and resident memory
// must stay flat, and a thread that ends must give back what its calls kept (the device runs in
// a child process, so these figures are the library's).
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "VyxHttpClient.h"
#include "device_process.h"
#include "figure_line.h"
#include "process_figures.h"

namespace {

using rx5::bench::atMost;
using rx5::bench::printFigure;
using rx5::bench::Side;

bool exchangeOnce(std::uint16_t port, const std::string& request) {
    std::array<char, 10240> response{};
    std::uint16_t responseLength = 0;
    const int result = VyxHttpClient_Com("127.0.0.1", port, request.data(),
                                         static_cast<std::uint16_t>(request.size()),
                                         response.data(), responseLength, 5);
    return result == vyx_http::kOk &&
           std::string_view(response.data(), responseLength).ends_with(rx5::bench::parameterText());
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::size_t kWarmUpCalls = 100;
    constexpr std::size_t kEndingThreads = 100;
    const std::size_t calls = rx5::bench::countArgument(argc, argv, "--calls", 10000);
    const rx5::bench::DeviceProcess device;
    if (device.port() == 0) {
        return 1;
    }
    const std::string request = device.parameterRequest();

    // The thread's record and the allocator's pools exist after the warm-up.
    for (std::size_t call = 0; call < kWarmUpCalls; ++call) {
        if (!exchangeOnce(device.port(), request)) {
            std::fprintf(stderr, "warm-up call failed\n");
            return 1;
        }
    }
    const auto descriptorsBefore = static_cast<double>(rx5::bench::openFileDescriptors());
    const auto residentBefore = static_cast<double>(rx5::bench::residentKiB());
    const auto start = std::chrono::steady_clock::now();
    std::size_t failed = 0;
    for (std::size_t call = 0; call < calls; ++call) {
        failed += exchangeOnce(device.port(), request) ? 0 : 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto descriptorsAfter = static_cast<double>(rx5::bench::openFileDescriptors());
    const auto residentAfter = static_cast<double>(rx5::bench::residentKiB());

    // Threads that each make a call and end, one after the other.
    for (std::size_t thread = 0; thread < kEndingThreads; ++thread) {
        std::thread([&] { failed += exchangeOnce(device.port(), request) ? 0 : 1; }).join();
    }
    const auto descriptorsAfterThreads = static_cast<double>(rx5::bench::openFileDescriptors());
    const auto residentAfterThreads = static_cast<double>(rx5::bench::residentKiB());

    std::printf(
        "%zu calls on one thread (%zu failed), %.0f calls per second; then %zu threads of "
        "one call each\n",
        calls, failed, static_cast<double>(calls) / seconds, kEndingThreads);
    printFigure("HTTP open descriptors, after the calls", {"after", descriptorsAfter, ""},
                {"before", descriptorsBefore, ""}, atMost(1.0));
    printFigure("HTTP resident memory, after the calls", {"after", residentAfter, "KiB"},
                {"before", residentBefore, "KiB"});
    printFigure("HTTP open descriptors, after the threads ended",
                {"after", descriptorsAfterThreads, ""}, {"before", descriptorsAfter, ""},
                atMost(1.0));
    printFigure("HTTP resident memory, after the threads ended",
                {"after", residentAfterThreads, "KiB"}, {"before", residentAfter, "KiB"});
    // A descriptor more after the calls is a leak, whatever the timing.
    return failed == 0 && descriptorsAfter <= descriptorsBefore &&
                   descriptorsAfterThreads <= descriptorsAfter
               ? 0
               : 1;
}
