// Many threads at once, each making its own exchanges with one device: every result must be
// correct; the figure is exchanges per second.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "VyxHttpClient.h"
#include "device_process.h"
#include "process_figures.h"

int main(int argc, char** argv) {
    const std::size_t threadCount = rx5::bench::countArgument(argc, argv, "--threads", 64);
    const std::size_t callsPerThread = rx5::bench::countArgument(argc, argv, "--calls", 100);
    const rx5::bench::DeviceProcess device;
    if (device.port() == 0) {
        return 1;
    }
    const std::string request = device.parameterRequest();

    // Each call adds to exactly one of these, so together they come to threads x calls: 6400 with
    // the defaults.
    std::atomic<std::size_t> correct{0};
    std::atomic<std::size_t> wrong{0};
    // Taken before the first thread exists and read again after the last join, so the elapsed time
    // includes creating the threads.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < threadCount; ++index) {
        // The threads share device and request, which they only read; the response buffer and its
        // length are each thread's own. The references stay valid because main joins every thread
        // before these locals go.
        threads.emplace_back([&] {
            std::array<char, 10240> response{};
            for (std::size_t call = 0; call < callsPerThread; ++call) {
                std::uint16_t responseLength = 0;
                const int result = VyxHttpClient_Com("127.0.0.1", device.port(), request.data(),
                                                     static_cast<std::uint16_t>(request.size()),
                                                     response.data(), responseLength, 10);
                const std::string_view answer(response.data(), responseLength);
                // A bad result is counted and the thread goes on with its next call, so the totals
                // show how many failed.
                const bool ok = result == vyx_http::kOk &&
                                answer.starts_with("HTTP/1.1 200 OK\r\n") &&
                                answer.ends_with(rx5::bench::parameterText());
                (ok ? correct : wrong).fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    // Joining makes the threads' relaxed additions visible here, so the counts printed below are
    // final.
    for (auto& thread : threads) {
        thread.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("threads x calls                 %zu x %zu\n", threadCount, callsPerThread);
    std::printf("correct / wrong                 %zu / %zu\n", correct.load(), wrong.load());
    std::printf("elapsed                         %.3f s\n", seconds);
    std::printf("exchanges per second            %.0f\n", static_cast<double>(correct) / seconds);
    // One wrong exchange is enough to fail the run, whatever the rate.
    return wrong == 0 ? 0 : 1;
}
