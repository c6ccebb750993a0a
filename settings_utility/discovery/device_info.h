#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace rx5::discovery {

inline constexpr std::size_t kDeviceInfoSize = 128;

// One device found by the search: its 128-byte reply exactly as received. The whole record is
// kept because the basic setting sends bytes 24-71 back to the device unchanged.
struct DeviceInfo {
    std::array<std::uint8_t, kDeviceInfoSize> bytes{};

    static constexpr std::size_t kMacOffset = 4;
    static constexpr std::size_t kIpOffset = 16;
    static constexpr std::size_t kMaskOffset = 20;
    static constexpr std::size_t kDeviceDataOffset = 24;
    static constexpr std::size_t kDeviceDataSize = 48;

    std::span<const std::uint8_t, 6> mac() const {
        return std::span(bytes).subspan<kMacOffset, 6>();
    }
    std::span<const std::uint8_t, 4> ip() const { return std::span(bytes).subspan<kIpOffset, 4>(); }
    std::span<const std::uint8_t, 4> mask() const {
        return std::span(bytes).subspan<kMaskOffset, 4>();
    }

    std::string ipText() const;
    std::string maskText() const;
    std::string macText() const;

    // The sort key: the address read as a number of base 255, as a double.
    double sortKey() const;
};

}  // namespace rx5::discovery
