/*
 * Builds a single simulated device for the tests: the fleet is told to listen on loopback, and its
 * setup callback installs the system side.
 */
#include "tests/xml_updater/simulated_rx5.h"

namespace rx5::test {

SimulatedRx5::SimulatedRx5(const Options& options)
    : m_side({.root = m_disks.path(), .ftpPort = 0, .faults = options.faults}) {
    devsim::FleetOptions fleet;
    fleet.udp.listenPort = 0;
    fleet.udp.listenAddress = "127.0.0.1";
    fleet.udp.devices = {{.mac = {0x00, 0x80, 0x92, options.ip[3], 0x00, 0x01},
                          .ip = options.ip,
                          .mask = {255, 0, 0, 0}}};
    fleet.httpPort = 0;
    fleet.restartTime = options.restartTime;
    fleet.neverBackAfterRestart = options.neverBack;
    // The callback keeps this, so the object must stay where it was built.
    fleet.sides = {[this](devsim::Rx5Device& device) { m_side.install(device); }};
    m_fleet = std::make_unique<devsim::Rx5Fleet>(std::move(fleet));
}

}  // namespace rx5::test
