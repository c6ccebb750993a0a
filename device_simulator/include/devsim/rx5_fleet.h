#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devsim/http_device.h"
#include "devsim/io_loop.h"
#include "devsim/rx5_device.h"
#include "devsim/udp_device.h"

namespace devsim {

struct FleetOptions {
    // The devices, the UDP port they share and its fault switches.
    UdpDeviceOptions udp;
    // Serve HTTP: each device whose address lies in 127.0.0.0/8 listens on that address at
    // this port (0 = a free port, the same for every device). Empty: no HTTP side.
    std::optional<std::uint16_t> httpPort;
    // Fault switches of every device's HTTP server.
    HttpFaults httpFaults;
    // How long a restart keeps a device away.
    std::chrono::milliseconds restartTime{3000};
    // A restarted device never comes back.
    bool neverBackAfterRestart = false;
    // Each sets up one side of every device (routes, restart hooks), in this order.
    std::vector<std::function<void(Rx5Device&)>> sides;
    // Called with every HTTP request a device reads and the address the device was set up
    // with, on a thread of the fleet's loop.
    std::function<void(const std::string& address, const HttpRequest&)> onHttpRequest{};
};

// A segment of simulated RX-5 devices: one UDP socket for all of them (the search and basic
// setting), an HTTP server per device on its own loopback address, and the restarts, which
// take a device away and bring it back at the address its parameter file then names. A basic
// setting that gives a device another address moves its HTTP side there at once. The fleet owns
// the event loop that serves all of it. Whatever its sides call (a SystemSide, a SettingsSide)
// must outlive it.
class Rx5Fleet final {
public:
    explicit Rx5Fleet(FleetOptions options);
    ~Rx5Fleet();
    Rx5Fleet(const Rx5Fleet&) = delete;
    Rx5Fleet& operator=(const Rx5Fleet&) = delete;

    // False when the UDP socket or an HTTP server could not listen; errorText() says why.
    bool listening() const { return m_error.empty(); }
    std::string errorText() const { return m_error; }

    UdpDevice& udp() { return *m_udp; }
    // The HTTP port of every device; 0 without an HTTP side.
    std::uint16_t httpPort() const { return m_httpPort; }
    std::size_t size() const { return m_devices.size(); }
    Rx5Device& device(std::size_t index) { return *m_devices.at(index); }

private:
    friend class Rx5Device;
    void restart(Rx5Device& device);
    void comeBack(Rx5Device& device);
    void settingApplied(const SimulatedDevice& identity);
    // Listens where the device's state says, or stops listening.
    void placeHttp(Rx5Device& device);

    FleetOptions m_options;
    std::uint16_t m_httpPort = 0;  // set in the constructor, then constant
    std::string m_error;           // set in the constructor, then constant
    // Stopped first thing in the destructor, destroyed after everything that runs on it.
    IoLoop m_loop;
    struct Strand;
    std::unique_ptr<Strand> m_strand;  // runs restarts and moves one at a time
    std::vector<std::unique_ptr<Rx5Device>> m_devices;
    std::unique_ptr<UdpDevice> m_udp;
};

}  // namespace devsim
