#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "devsim/rx5_fleet.h"
#include "devsim/settings_side.h"

namespace rx5::test {

// Simulated RX-5s with their settings pages, each serving HTTP on its own loopback address at
// one free port, restarting quickly; the UDP side listens on a free port of 127.0.0.1.
class SettingsFleet final {
public:
    explicit SettingsFleet(std::vector<devsim::SimulatedDevice> devices,
                           devsim::SettingsFaults faults = {}, devsim::HttpFaults httpFaults = {},
                           std::chrono::milliseconds restartTime = std::chrono::milliseconds(300));

    bool listening() const { return m_fleet->listening(); }
    std::string errorText() const { return m_fleet->errorText(); }
    std::uint16_t port() const { return m_fleet->httpPort(); }
    devsim::Rx5Device& device(std::size_t index = 0) { return m_fleet->device(index); }
    devsim::SettingsSide& side() { return *m_side; }

private:
    std::unique_ptr<devsim::SettingsSide> m_side;
    std::unique_ptr<devsim::Rx5Fleet> m_fleet;
};

// A device at `ip` with the login admin/secret.
devsim::SimulatedDevice settingsDevice(std::uint8_t serial, std::array<std::uint8_t, 4> ip);

}  // namespace rx5::test
