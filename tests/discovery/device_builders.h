#pragma once

#include <array>
#include <cstdint>

#include "settings_utility/discovery/device_info.h"

namespace rx5::test {

// A search reply for a device at `ip` whose MAC ends in `macTail`, with recognisable device data.
inline discovery::DeviceInfo deviceAt(std::array<std::uint8_t, 4> ip, std::uint8_t macTail,
                                      std::array<std::uint8_t, 4> mask = {255, 255, 255, 0}) {
    discovery::DeviceInfo device;
    device.bytes[0] = 0x05;
    device.bytes[2] = 0x10;
    device.bytes[3] = 0x01;
    const std::array<std::uint8_t, 6> mac{0x00, 0x80, 0x92, 0x10, 0x20, macTail};
    for (std::size_t i = 0; i < 6; ++i) {
        device.bytes[4 + i] = mac[i];
    }
    for (std::size_t i = 0; i < 4; ++i) {
        device.bytes[16 + i] = ip[i];
        device.bytes[20 + i] = mask[i];
    }
    for (std::size_t i = 24; i < device.bytes.size(); ++i) {
        device.bytes[i] = static_cast<std::uint8_t>(i ^ macTail);
    }
    return device;
}

}  // namespace rx5::test
