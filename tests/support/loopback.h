#pragma once

#include <cstdint>

namespace rx5::test {

// A UDP port on 0.0.0.0 that was free a moment ago (bound to port 0, then released), so that
// tests running in parallel never share a receive port.
std::uint16_t freeUdpPort();
// A TCP port on 127.0.0.1 that was free a moment ago: servers on other loopback addresses
// (simulated devices, one per address) can all take it.
std::uint16_t freeTcpPort();

// Holds a UDP port on 0.0.0.0 for as long as it lives, as another program would.
class HeldUdpPort final {
public:
    explicit HeldUdpPort(std::uint16_t port);
    ~HeldUdpPort();
    HeldUdpPort(const HeldUdpPort&) = delete;
    HeldUdpPort& operator=(const HeldUdpPort&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The loopback broadcast address: reaches every socket bound to 0.0.0.0 at the port.
inline constexpr const char* kLoopbackBroadcast = "127.255.255.255";

}  // namespace rx5::test
