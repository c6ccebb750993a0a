// One exchange on loopback, three ways against the same simulated device in the same run, rounds
// interleaved: VyxHttpClient_Com; a bare blocking loop of connect, send, receive to the end and
// close, the least any client can do; and libcurl in-process with a fresh easy handle per
// exchange, what a programmer would pick instead. Figures are medians per exchange.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "VyxHttpClient.h"
#include "device_process.h"
#include "figure_line.h"
#include "process_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

// The answer of every way must be the device's whole reply.
bool isTheReply(std::string_view answer) {
    // The start proves the status line and the end proves the body arrived to its last byte; the
    // headers between are not compared. An empty answer fails.
    return answer.starts_with("HTTP/1.1 200 OK\r\n") &&
           answer.ends_with(rx5::bench::parameterText());
}

bool libraryExchange(std::uint16_t port, const std::string& request) {
    std::array<char, 10240> response{};
    std::uint16_t length = 0;
    const int result =
        VyxHttpClient_Com("127.0.0.1", port, request.data(),
                          static_cast<std::uint16_t>(request.size()), response.data(), length, 5);
    // Only the first length bytes are looked at, so the zeros behind them in the buffer do not
    // upset the ends_with check.
    return result == vyx_http::kOk && isTheReply(std::string_view(response.data(), length));
}

bool bareExchange(std::uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::array<char, 10240> response{};
    std::size_t kept = 0;
    // The && chain sends only once connected. A partial send counts as a failure, and MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE that would end the benchmark.
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(request.size());
    // The device closes the connection after its reply, so recv returning 0 marks the end and
    // keeps ok true, while a negative result makes it false. Each read lands behind the bytes kept
    // so far, since TCP may split the reply anywhere.
    while (ok) {
        const ssize_t got = ::recv(fd, response.data() + kept, response.size() - kept, 0);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        kept += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return ok && isTheReply(std::string_view(response.data(), kept));
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // libcurl takes a smaller count than it passed as a write error and aborts the transfer.
    return size * count;
}

bool curlExchange(const std::string& url) {
    // A new handle has no cached connection, so each exchange pays for its own connect, as the
    // bare loop does.
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        return false;
    }
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Keeps proxy settings in the environment from rerouting the loopback request.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "curl/7.88.1");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    long status = 0;
    // collect receives the body without the headers, so it is compared whole here and not through
    // isTheReply.
    const bool ok = curl_easy_perform(handle) == CURLE_OK &&
                    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                    status == 200 && body == rx5::bench::parameterText();
    curl_easy_cleanup(handle);
    return ok;
}

struct Way {
    const char* name;
    std::function<bool()> exchange;
    std::vector<double> micros;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr std::size_t kWarmUpRounds = 50;
    const std::size_t rounds = rx5::bench::countArgument(argc, argv, "--rounds", 2000);
    if (rounds == 0) {
        std::fprintf(stderr, "no rounds\n");
        return 1;
    }
    const rx5::bench::DeviceProcess device;
    if (device.port() == 0) {
        return 1;
    }
    // Without this, the first curl_easy_init would do the global set-up inside a timed exchange.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string request = device.parameterRequest();
    const std::string url =
        "http://127.0.0.1:" + std::to_string(device.port()) + "/B/vyxparamRX5.txt";
    // The order matters: the figures at the end take ways[0] as the library and the other two as
    // its peers. The lambdas refer to device, request and url, which outlive the array.
    std::array<Way, 3> ways{
        Way{"VyxHttpClient_Com", [&] { return libraryExchange(device.port(), request); }, {}},
        Way{"bare socket loop", [&] { return bareExchange(device.port(), request); }, {}},
        Way{"libcurl", [&] { return curlExchange(url); }, {}}};

    // Each round runs every way once, starting with another one each time.
    for (std::size_t round = 0; round < kWarmUpRounds + rounds; ++round) {
        for (std::size_t turn = 0; turn < ways.size(); ++turn) {
            // Round 0 runs ways 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, which
            // evens out any effect of following a particular way.
            Way& way = ways[(round + turn) % ways.size()];
            const auto start = Clock::now();
            const bool ok = way.exchange();
            const double micros =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (!ok) {
                std::fprintf(stderr, "%s failed\n", way.name);
                return 1;
            }
            // With the default of 2000 the loop makes 2050 rounds; rounds 0 to 49 must succeed but
            // are not recorded, which leaves 2000 samples per way.
            if (round >= kWarmUpRounds) {
                way.micros.push_back(micros);
            }
        }
    }
    curl_global_cleanup();

    const auto side = [](const Way& way) {
        return rx5::bench::Side{way.name, rx5::bench::median(way.micros), "us"};
    };
    std::printf("rounds %zu, median time per exchange\n", rounds);
    rx5::bench::printFigure("HTTP exchange, against the bare loop", side(ways[0]), side(ways[1]),
                            rx5::bench::atMost(1.3));
    rx5::bench::printFigure("HTTP exchange, against libcurl", side(ways[0]), side(ways[2]),
                            rx5::bench::atMost(1.0));
    return 0;
}
