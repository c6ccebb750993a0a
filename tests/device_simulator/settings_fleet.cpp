/*
 * Builds a fleet on free loopback ports and lets one SettingsSide install itself on the devices.
 * The fleet's callback holds that side by raw pointer, so the side is created first and, by member
 * order, destroyed after the fleet.
 */
#include "settings_fleet.h"

namespace rx5::test {

SettingsFleet::SettingsFleet(std::vector<devsim::SimulatedDevice> devices,
                             devsim::SettingsFaults faults, devsim::HttpFaults httpFaults,
                             std::chrono::milliseconds restartTime)
    : m_side(std::make_unique<devsim::SettingsSide>(faults)) {
    devsim::FleetOptions options;
    options.udp.listenPort = 0;
    options.udp.listenAddress = "127.0.0.1";
    options.udp.devices = std::move(devices);
    options.httpPort = 0;
    options.httpFaults = httpFaults;
    options.restartTime = restartTime;
    options.sides = {[side = m_side.get()](devsim::Rx5Device& d) { side->install(d); }};
    m_fleet = std::make_unique<devsim::Rx5Fleet>(std::move(options));
}

devsim::SimulatedDevice settingsDevice(std::uint8_t serial, std::array<std::uint8_t, 4> ip) {
    return {.mac = {0x00, 0x80, 0x92, ip[2], 0x00, serial},
            .ip = ip,
            .mask = {255, 255, 0, 0},
            .loginId = "admin",
            .password = "secret"};
}

}  // namespace rx5::test
