#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "devsim/rx5_fleet.h"
#include "devsim/system_side.h"
#include "tests/support/temp_folder.h"

namespace rx5::test {

// One simulated RX-5 (MAC 00-80-92-7x-00-01, login vyx-user / qmr-tulvex) on its own loopback
// address, with the system commands of the XML update and the FTP server they switch on. Its
// disk is a temporary folder.
class SimulatedRx5 final {
public:
    struct Options {
        std::array<std::uint8_t, 4> ip{127, 0, 0, 70};
        devsim::SystemFaults faults{};
        bool neverBack = false;
        std::chrono::milliseconds restartTime{300};
    };

    explicit SimulatedRx5(const Options& options);

    bool ready() const { return m_fleet->listening(); }
    std::uint16_t httpPort() const { return m_fleet->httpPort(); }
    std::uint16_t ftpPort() const { return m_side.ftpPort(); }
    devsim::Rx5Device& device() { return m_fleet->device(0); }
    devsim::SystemSide& side() { return m_side; }
    std::filesystem::path wwwFolder() { return m_side.wwwFolder(device()); }

private:
    TempFolder m_disks;
    devsim::SystemSide m_side;  // outlives the fleet, whose device calls it
    std::unique_ptr<devsim::Rx5Fleet> m_fleet;
};

}  // namespace rx5::test
