#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/child_process.h"

namespace rx5::bench {

// A simulated device in a process of its own (the program http_bench_device), so that the
// descriptors, memory and CPU figures of the benchmark process are the library's alone. Its
// GET /B/vyxparamRX5.txt answers "HTTP/1.1 200 OK" with a parameter text and closes the
// connection. Stopped with the object.
class DeviceProcess final {
public:
    // Says on standard error why, when the device does not start.
    DeviceProcess();

    // The device's port on 127.0.0.1; 0 when the device could not be started.
    std::uint16_t port() const { return m_port; }
    // The request a curl command line sends for the parameter file, byte for byte.
    std::string parameterRequest() const;

private:
    test::ChildProcess m_process;
    std::uint16_t m_port = 0;
};

// The parameter text the device's reply ends with.
std::string_view parameterText();

}  // namespace rx5::bench
