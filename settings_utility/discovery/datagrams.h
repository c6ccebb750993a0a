#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "settings_utility/discovery/device_info.h"

namespace rx5::discovery {

inline constexpr std::uint16_t kDefaultSendPort = 62102;     // the device listens here
inline constexpr std::uint16_t kDefaultReceivePort = 62100;  // the device answers here

inline constexpr std::size_t kSearchRequestSize = 16;
inline constexpr std::size_t kSettingDatagramSize = 128;
inline constexpr std::size_t kSettingReplySize = 16;

using SearchRequest = std::array<std::uint8_t, kSearchRequestSize>;
using SettingDatagram = std::array<std::uint8_t, kSettingDatagramSize>;

// The one request that every device on the segment answers.
SearchRequest searchRequest();

// Bytes 0, 2 and 3 of a search reply; byte 1 is not examined.
bool hasSearchReplyHeader(std::span<const std::uint8_t> reply);

// Login ID and password as the setting datagram carries them: zero-filled 32-byte buffers
// holding at most the first 15 bytes of the entered text and a terminating NUL.
struct LoginBuffers {
    static constexpr std::size_t kSize = 32;
    static constexpr std::size_t kMaxText = 15;
    std::array<char, kSize> loginId{};
    std::array<char, kSize> password{};

    void fill(std::string_view loginIdText, std::string_view passwordText);
};

// The basic setting for `target`, whose bytes 16-23 already hold the new address and mask.
SettingDatagram settingDatagram(const DeviceInfo& target, const LoginBuffers& login);

// Bytes 0, 2 and 3 of a setting reply; byte 1 is not examined.
bool hasSettingReplyHeader(std::span<const std::uint8_t> reply);

inline constexpr std::size_t kSettingResultOffset = 4;
inline constexpr std::uint8_t kSettingDone = 0x00;
inline constexpr std::uint8_t kSettingWrongLogin = 0xFF;
inline constexpr std::uint8_t kSettingBusy = 0xFE;

}  // namespace rx5::discovery
