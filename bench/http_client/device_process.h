#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace rx5::bench {

// A simulated device in a child process of its own, so that the descriptors, memory and CPU
// figures of the benchmark process are the library's alone. Its GET /B/vyxparamRX5.txt
// answers "HTTP/1.1 200 OK" with a parameter text and closes the connection.
// Create it before the benchmark starts any thread.
class DeviceProcess final {
public:
    DeviceProcess();
    ~DeviceProcess();
    DeviceProcess(const DeviceProcess&) = delete;
    DeviceProcess& operator=(const DeviceProcess&) = delete;

    // The device's port on 127.0.0.1; 0 when the device could not be started.
    std::uint16_t port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_stopWriter = -1;  // the child runs until this end of its pipe is closed
    std::uint16_t m_port = 0;
};

// The request a curl command line sends for the parameter file, byte for byte.
std::string parameterRequest(std::uint16_t port);
// The parameter text the device's reply ends with.
std::string_view parameterText();

}  // namespace rx5::bench
