// One exchange on loopback: VyxHttpClient_Com against the curl program, on the same device in
// the same run, rounds interleaved. curl's own transfer time (time_total, from its start of
// the transfer to the end of the response) is the fair peer figure; its wall time, which adds
// starting a process, is shown beside it.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VyxHttpClient.h"
#include "device_process.h"
#include "process_figures.h"
#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs curl once; its time_total in seconds, or a negative value when it failed.
double curlTransferSeconds(const std::string& url) {
    const auto run = rx5::test::runProgram(
        "/usr/bin/curl", {"-q", "-s", "-S", "--noproxy", "*", "-o", "/dev/null", "-w",
                          "%{http_code} %{time_total}", url});
    int status = 0;
    double seconds = -1;
    const bool parsed = std::sscanf(run.out.c_str(), "%d %lf", &status, &seconds) == 2;
    if (!run.err.empty()) {
        std::fprintf(stderr, "%s", run.err.c_str());
    }
    return parsed && status == 200 && run.exitStatus == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t rounds = rx5::bench::countArgument(argc, argv, "--rounds", 200);
    if (rounds == 0) {
        std::fprintf(stderr, "no rounds\n");
        return 1;
    }
    const rx5::bench::DeviceProcess device;
    if (device.port() == 0) {
        return 1;
    }
    const std::string request = device.parameterRequest();
    const std::string url =
        "http://127.0.0.1:" + std::to_string(device.port()) + "/B/vyxparamRX5.txt";

    std::vector<double> library;
    std::vector<double> curlTransfer;
    std::vector<double> curlWall;
    std::array<char, 10240> response{};
    for (std::size_t round = 0; round < rounds + 1; ++round) {
        std::uint16_t responseLength = 0;
        const auto libraryStart = Clock::now();
        const int result = VyxHttpClient_Com("127.0.0.1", device.port(), request.data(),
                                             static_cast<std::uint16_t>(request.size()),
                                             response.data(), responseLength, 5);
        const double librarySeconds = secondsSince(libraryStart);
        const std::string_view answer(response.data(), responseLength);
        if (result != vyx_http::kOk || !answer.ends_with(rx5::bench::parameterText())) {
            std::fprintf(stderr, "VyxHttpClient_Com gave %d\n", result);
            return 1;
        }
        const auto curlStart = Clock::now();
        const double transferSeconds = curlTransferSeconds(url);
        const double wallSeconds = secondsSince(curlStart);
        if (transferSeconds < 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        if (round == 0) {
            continue;  // warm-up: first connections, page cache of curl
        }
        library.push_back(librarySeconds * 1e6);
        curlTransfer.push_back(transferSeconds * 1e6);
        curlWall.push_back(wallSeconds * 1e6);
    }

    const double libraryMedian = median(library);
    const double curlMedian = median(curlTransfer);
    std::printf("rounds                          %zu\n", rounds);
    std::printf("VyxHttpClient_Com median        %.1f us\n", libraryMedian);
    std::printf("curl time_total median          %.1f us\n", curlMedian);
    std::printf("curl process wall median        %.1f us\n", median(curlWall));
    std::printf("ratio library / curl transfer   %.3f (goal at most 1.1)\n",
                libraryMedian / curlMedian);
    return 0;
}
