#include "device_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "devsim/http_device.h"

namespace rx5::bench {
namespace {

constexpr std::string_view kParameterText =
    "ip_addr_self=192.168.0.200\r\nsubnet_mask=255.255.255.0\r\ndefault_gw=192.168.0.1\r\n"
    "dns_server1=192.168.0.1\r\ndns_server2=0.0.0.0\r\nhttp_port=80\r\nsvr_ftp_port=0\r\n"
    "login_id=vyx-user\r\nlogin_passwd=qmr-tulvex\r\ndevice_name=RX5-BENCH\r\n";

// Runs in the child: serves until the parent closes its end of the stop pipe.
[[noreturn]] void serveUntilStopped(int portWriter, int stopReader) {
    devsim::HttpDevice device;
    device.setRoute("GET", "/B/vyxparamRX5.txt", [](const devsim::HttpRequest&) {
        devsim::HttpReply reply;
        reply.headers = {{"Content-Type", "text/plain"}};
        reply.body = std::string(kParameterText);
        return reply;
    });
    const std::uint16_t port = device.port();
    const bool reported = ::write(portWriter, &port, sizeof port) == sizeof port;
    ::close(portWriter);
    char ignored = 0;
    while (reported && ::read(stopReader, &ignored, 1) > 0) {
    }
    ::_exit(0);
}

}  // namespace

DeviceProcess::DeviceProcess() {
    std::array<int, 2> portPipe{};
    std::array<int, 2> stopPipe{};
    if (::pipe(portPipe.data()) != 0) {
        return;
    }
    if (::pipe(stopPipe.data()) != 0) {
        ::close(portPipe[0]);
        ::close(portPipe[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(portPipe[0]);
        ::close(stopPipe[1]);
        serveUntilStopped(portPipe[1], stopPipe[0]);
    }
    ::close(portPipe[1]);
    ::close(stopPipe[0]);
    m_stopWriter = stopPipe[1];
    std::uint16_t port = 0;
    if (m_pid > 0 && ::read(portPipe[0], &port, sizeof port) == sizeof port) {
        m_port = port;
    }
    ::close(portPipe[0]);
}

DeviceProcess::~DeviceProcess() {
    if (m_stopWriter >= 0) {
        ::close(m_stopWriter);
    }
    if (m_pid > 0) {
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string parameterRequest(std::uint16_t port) {
    return "GET /B/vyxparamRX5.txt HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n";
}

std::string_view parameterText() {
    return kParameterText;
}

}  // namespace rx5::bench
