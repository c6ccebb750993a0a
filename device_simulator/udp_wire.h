#pragma once

// The device's own reading of the UDP datagrams (search and basic setting). Deliberately written
// from the wire tables alone and shared with no program code, so that a misreading on either side
// shows up in the tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devsim/udp_device.h"

namespace devsim::wire {

inline constexpr std::uint8_t kMagic = 0x05;
inline constexpr std::uint8_t kRequest = 0x00;
inline constexpr std::uint8_t kReply = 0x10;
inline constexpr std::uint8_t kCommandSearch = 0x01;
inline constexpr std::uint8_t kCommandSetting = 0x02;

inline constexpr std::size_t kSearchReplySize = 128;
inline constexpr std::size_t kShortReplySize = 4;
inline constexpr std::size_t kLongReplySize = 200;
inline constexpr std::uint8_t kLongReplyFill = 0xEE;
inline constexpr std::uint8_t kNonZeroByte1 = 0x5A;
inline constexpr std::size_t kSettingSize = 128;
inline constexpr std::size_t kSettingReplySize = 16;

inline constexpr std::uint8_t kResultDone = 0x00;
inline constexpr std::uint8_t kResultWrongLogin = 0xFF;
inline constexpr std::uint8_t kResultBusy = 0xFE;

using Bytes = std::span<const std::uint8_t>;

// A search request as a real device takes it: 05 xx 00 01 and anything after, at least 4 bytes.
bool isSearchRequest(Bytes datagram);

// Any datagram that names the setting command (05 xx xx 02, at least 4 bytes); it is recorded
// even when it is malformed, so a test can see what the client sent.
bool isSettingDatagram(Bytes datagram);

// The reply of one device to a search, shaped by the search-reply faults (wrongHeader,
// shortReply, longReply, nonZeroByte1). duplicateReplies, emptyDatagram and silent act on the
// burst as a whole and are not applied here.
std::vector<std::uint8_t> searchReply(const SimulatedDevice& device, const UdpFaults& faults);

// The fields of a well-formed setting datagram (exactly 128 bytes, 05 xx 00 02).
struct SettingRequest {
    std::array<std::uint8_t, 6> mac{};
    std::string loginId;   // bytes 16-31 up to the first NUL
    std::string password;  // bytes 32-47 up to the first NUL
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::array<std::uint8_t, 48> deviceData{};
};

// Empty when the datagram is not a well-formed setting datagram.
std::optional<SettingRequest> parseSetting(Bytes datagram);

// 05 00 10 02 <result> and 11 zero bytes.
std::array<std::uint8_t, kSettingReplySize> settingReply(std::uint8_t result);

}  // namespace devsim::wire
