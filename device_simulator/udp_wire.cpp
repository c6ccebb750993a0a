/*
 * Recognises, takes apart and builds a simulated device's datagrams as plain bytes, with no socket
 * and no state kept between calls. The UDP device tries isSearchRequest first, then
 * isSettingDatagram, a loose test whose matches it records before parseSetting applies the strict
 * one. searchReply and settingReply return whole datagrams, ready to send.
 */
#include "udp_wire.h"

#include <algorithm>

namespace devsim::wire {

namespace {

// Offsets of the search reply (128 bytes).
constexpr std::size_t kReplyMac = 4;
constexpr std::size_t kReplyIp = 16;
constexpr std::size_t kReplyMask = 20;
constexpr std::size_t kReplyData = 24;

// Offsets of the setting datagram (128 bytes).
constexpr std::size_t kSettingMac = 4;
constexpr std::size_t kSettingLogin = 16;
constexpr std::size_t kSettingPassword = 32;
constexpr std::size_t kSettingTextSize = 16;
constexpr std::size_t kSettingIp = 48;
constexpr std::size_t kSettingMask = 52;
constexpr std::size_t kSettingData = 56;

// A fixed text field: its bytes up to the first NUL, or all of them when there is none.
std::string fieldText(Bytes field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

// Unchecked: offset + N must lie within the datagram. The exact size test in parseSetting ensures
// it, the furthest read ending at 56 + 48 = 104 of 128 bytes.
template <std::size_t N>
std::array<std::uint8_t, N> fieldBytes(Bytes datagram, std::size_t offset) {
    std::array<std::uint8_t, N> out{};
    std::copy_n(datagram.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
    return out;
}

}  // namespace

bool isSearchRequest(Bytes datagram) {
    return datagram.size() >= 4 && datagram[0] == kMagic && datagram[2] == kRequest &&
           datagram[3] == kCommandSearch;
}

// Byte 2 is not tested, so 05 00 10 02 passes here and is then turned down by parseSetting.
bool isSettingDatagram(Bytes datagram) {
    return datagram.size() >= 4 && datagram[0] == kMagic && datagram[3] == kCommandSetting;
}

std::vector<std::uint8_t> searchReply(const SimulatedDevice& device, const UdpFaults& faults) {
    // An over-long reply is made at its full size at once: growing it afterwards trips a false
    // out-of-bounds warning in GCC 12's optimised vector code.
    const bool longReply = faults.longReply && !faults.shortReply;
    std::vector<std::uint8_t> reply(longReply ? kLongReplySize : kSearchReplySize, 0);
    // Starts past the 128 bytes of a normal reply: an empty range at that size, 72 filler bytes
    // when the reply is 200 long.
    std::fill(reply.begin() + kSearchReplySize, reply.end(), kLongReplyFill);
    reply[0] = kMagic;
    reply[1] = faults.nonZeroByte1 ? kNonZeroByte1 : 0x00;
    reply[2] = kReply;
    reply[3] = faults.wrongHeader ? kCommandSetting : kCommandSearch;
    std::copy(device.mac.begin(), device.mac.end(), reply.begin() + kReplyMac);
    std::copy(device.ip.begin(), device.ip.end(), reply.begin() + kReplyIp);
    std::copy(device.mask.begin(), device.mask.end(), reply.begin() + kReplyMask);
    std::copy(device.deviceData.begin(), device.deviceData.end(), reply.begin() + kReplyData);
    // Cut last, since the copies above need the full 128 bytes. Only the 4 header bytes remain,
    // and shortReply wins when longReply is set too.
    if (faults.shortReply) {
        reply.resize(kShortReplySize);
    }
    return reply;
}

std::optional<SettingRequest> parseSetting(Bytes datagram) {
    // The size is tested first, so neither the header bytes nor the fixed offsets below are read
    // past the end, even for an empty datagram.
    if (datagram.size() != kSettingSize || datagram[0] != kMagic || datagram[2] != kRequest ||
        datagram[3] != kCommandSetting) {
        return std::nullopt;
    }
    SettingRequest request;
    request.mac = fieldBytes<6>(datagram, kSettingMac);
    request.loginId = fieldText(datagram.subspan(kSettingLogin, kSettingTextSize));
    request.password = fieldText(datagram.subspan(kSettingPassword, kSettingTextSize));
    request.ip = fieldBytes<4>(datagram, kSettingIp);
    request.mask = fieldBytes<4>(datagram, kSettingMask);
    request.deviceData = fieldBytes<48>(datagram, kSettingData);
    return request;
}

std::array<std::uint8_t, kSettingReplySize> settingReply(std::uint8_t result) {
    std::array<std::uint8_t, kSettingReplySize> reply{};
    reply[0] = kMagic;
    reply[1] = 0x00;
    reply[2] = kReply;
    reply[3] = kCommandSetting;
    reply[4] = result;
    return reply;
}

}  // namespace devsim::wire
