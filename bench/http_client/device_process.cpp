/*
 * Starts the simulated device as a child process, learns its port from the first line it prints,
 * and builds the request sent to it. The parameter text lives here too, so the device program
 * serves the same bytes the benchmarks compare against.
 */
#include "device_process.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace rx5::bench {
namespace {

constexpr std::string_view kParameterText =
    "ip_addr_self=192.168.0.200\r\nsubnet_mask=255.255.255.0\r\ndefault_gw=192.168.0.1\r\n"
    "dns_server1=192.168.0.1\r\ndns_server2=0.0.0.0\r\nhttp_port=80\r\nsvr_ftp_port=0\r\n"
    "login_id=vyx-user\r\nlogin_passwd=qmr-tulvex\r\ndevice_name=RX5-BENCH\r\n";

constexpr std::chrono::seconds kStartLimit{10};

}  // namespace

// The device prints its port as its first line; its errors go to the benchmark's own output.
DeviceProcess::DeviceProcess()
    : m_process(RX5_HTTP_BENCH_DEVICE_PATH, {}, {.environment = {}, .passError = true}) {
    const std::optional<std::string> line = m_process.readLine(kStartLimit);
    const unsigned long port = line ? std::strtoul(line->c_str(), nullptr, 10) : 0;
    // A missing line and one without digits both give 0. The upper bound keeps the cast below
    // exact: 70000 would otherwise become port 4464.
    if (port == 0 || port > 65535) {
        std::fprintf(stderr, "the simulated device did not start: %s\n",
                     m_process.started() ? "no port reported" : m_process.error().c_str());
        return;
    }
    m_port = static_cast<std::uint16_t>(port);
}

std::string DeviceProcess::parameterRequest() const {
    return "GET /B/vyxparamRX5.txt HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
           "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n";
}

std::string_view parameterText() {
    return kParameterText;
}

}  // namespace rx5::bench
