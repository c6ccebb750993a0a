// The simulated device of the VyxHttpClient benchmarks: serves the parameter file on a port of
// 127.0.0.1 that the system chose, prints that port as its first line, and runs until its
// standard input ends (the benchmark closes it, or has ended).
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "device_process.h"
#include "devsim/http_device.h"

int main() {
    devsim::HttpDevice device;
    if (!device.listening()) {
        std::fprintf(stderr, "%s\n", device.errorText().c_str());
        return 1;
    }
    device.setRoute("GET", "/B/vyxparamRX5.txt", [](const devsim::HttpRequest&) {
        devsim::HttpReply reply;
        reply.headers = {{"Content-Type", "text/plain"}};
        reply.body = std::string(rx5::bench::parameterText());
        return reply;
    });
    std::printf("%u\n", static_cast<unsigned>(device.port()));
    std::fflush(stdout);
    std::array<char, 64> ignored{};
    while (::read(STDIN_FILENO, ignored.data(), ignored.size()) > 0) {
    }
    return 0;
}
