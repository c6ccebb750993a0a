// Many calls on one thread: open descriptors and resident memory before and after must stay
// flat (the device runs in a child process, so these figures are the library's).
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "VyxHttpClient.h"
#include "device_process.h"
#include "process_figures.h"

namespace {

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
    const std::size_t descriptorsBefore = rx5::bench::openFileDescriptors();
    const std::size_t residentBefore = rx5::bench::residentKiB();
    const auto start = std::chrono::steady_clock::now();
    std::size_t failed = 0;
    for (std::size_t call = 0; call < calls; ++call) {
        failed += exchangeOnce(device.port(), request) ? 0 : 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t descriptorsAfter = rx5::bench::openFileDescriptors();
    const std::size_t residentAfter = rx5::bench::residentKiB();

    std::printf("calls                           %zu (%zu failed)\n", calls, failed);
    std::printf("calls per second                %.0f\n", static_cast<double>(calls) / seconds);
    std::printf("open descriptors before/after   %zu / %zu\n", descriptorsBefore, descriptorsAfter);
    std::printf("VmRSS before/after              %zu / %zu KiB\n", residentBefore, residentAfter);
    // A descriptor more after every call is a leak, whatever the timing.
    return failed == 0 && descriptorsAfter <= descriptorsBefore ? 0 : 1;
}
