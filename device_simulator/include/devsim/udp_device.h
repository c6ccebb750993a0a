#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devsim/io_loop.h"

namespace devsim {

// One simulated RX-5 as the UDP side sees it.
struct SimulatedDevice {
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::array<std::uint8_t, 48> deviceData{};  // reply bytes 24-71, returned in a setting
    std::string loginId = "vyx-user";
    std::string password = "qmr-tulvex";
    bool away = false;  // restarting: answers neither searches nor settings
};

// Ways a misbehaving device answers. Each switch changes every reply to a search.
struct UdpFaults {
    bool duplicateReplies = false;  // each reply is sent twice
    bool wrongHeader = false;       // byte 3 of each reply is 0x02 instead of 0x01
    bool emptyDatagram = false;     // one empty datagram is sent before the replies
    bool shortReply = false;        // each reply is the 4 bytes 05 xx 10 01
    bool longReply = false;         // each reply is 200 bytes, the first 128 as usual
    bool nonZeroByte1 = false;      // byte 1 of each reply is 0x5A
    bool silent = false;            // no reply at all, to searches or settings (nor applied)
    bool busy = false;              // settings are answered with 0xFE and not applied
    // A lossy segment: each device loses this share (0-100) of the search requests, spread
    // evenly and the same on every run: device i loses request k when the running share
    // floor((k + i + 1) * P / 100) steps up there. With P = 50 every second device answers a
    // request, and two requests reach every device.
    int dropRequestsPercent = 0;
};

struct UdpDeviceOptions {
    std::uint16_t listenPort = 62102;  // 0 picks a free port; see UdpDevice::port()
    std::string listenAddress = "0.0.0.0";
    std::vector<SimulatedDevice> devices;
    UdpFaults faults;
    // Called on a thread of the device's loop after a setting changed a device, with its new
    // state.
    std::function<void(const SimulatedDevice&)> onSettingApplied;
};

// A set of simulated devices sharing one UDP socket, served on an event loop.
class UdpDevice final {
public:
    // Devices on a loop of their own.
    explicit UdpDevice(UdpDeviceOptions options);
    // Devices on `loop`, which its owner stops before destroying them.
    UdpDevice(IoLoop& loop, UdpDeviceOptions options);
    ~UdpDevice();
    UdpDevice(const UdpDevice&) = delete;
    UdpDevice& operator=(const UdpDevice&) = delete;

    // The port the devices listen on (the search and setting destination port); 0 when the
    // socket could not be bound.
    std::uint16_t port() const;
    // False when the socket could not be opened or bound (for example, the port is in use);
    // nothing is served then, and errorText() says why.
    bool listening() const;
    std::string errorText() const;
    // Thread-safe: takes effect from the next datagram received.
    void setFaults(const UdpFaults& faults);

    // Current state of the devices (a setting changes ip and mask).
    std::vector<SimulatedDevice> devices() const;
    // Thread-safe: replaces the state of the device with the same MAC (nothing when none has
    // it), as when a restart gives a device another address or login.
    void updateDevice(const SimulatedDevice& device);
    // Every setting datagram received, as received, oldest first.
    std::vector<std::vector<std::uint8_t>> receivedSettings() const;
    std::size_t searchRequestsReceived() const;

private:
    struct Impl;
    std::unique_ptr<IoLoop> m_ownLoop;  // made by the first constructor only; outlives m_impl
    std::unique_ptr<Impl> m_impl;
};

// N devices with distinct MAC, IP (10.0.x.y), mask and device data, for demos and benchmarks.
std::vector<SimulatedDevice> makeDevices(std::size_t count);

}  // namespace devsim
