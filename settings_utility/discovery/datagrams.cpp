/*
 * Builds the search and setting datagrams and recognises the replies to them. Requests start
 * zeroed and carry the command in byte 3; a reply repeats that command there and has its own mark
 * in byte 2. Login text passes through LoginBuffers::fill before settingDatagram copies it.
 */
#include "settings_utility/discovery/datagrams.h"

#include <algorithm>

namespace rx5::discovery {
namespace {

constexpr std::uint8_t kMagic = 0x05;
constexpr std::uint8_t kReply = 0x10;
constexpr std::uint8_t kCommandSearch = 0x01;
constexpr std::uint8_t kCommandSetting = 0x02;

bool hasReplyHeader(std::span<const std::uint8_t> reply, std::uint8_t command) {
    // The size test comes first so that a reply shorter than four bytes is never indexed.
    return reply.size() >= 4 && reply[0] == kMagic && reply[2] == kReply && reply[3] == command;
}

void copyText(std::array<char, LoginBuffers::kSize>& buffer, std::string_view text) {
    // Clears what a longer earlier text left behind; otherwise its tail would follow the new one.
    buffer.fill('\0');
    const std::size_t length = std::min(text.size(), LoginBuffers::kMaxText);
    std::copy_n(text.begin(), length, buffer.begin());
}

}  // namespace

SearchRequest searchRequest() {
    SearchRequest request{};
    request[0] = kMagic;
    request[3] = kCommandSearch;
    return request;
}

bool hasSearchReplyHeader(std::span<const std::uint8_t> reply) {
    return hasReplyHeader(reply, kCommandSearch);
}

void LoginBuffers::fill(std::string_view loginIdText, std::string_view passwordText) {
    copyText(loginId, loginIdText);
    copyText(password, passwordText);
}

SettingDatagram settingDatagram(const DeviceInfo& target, const LoginBuffers& login) {
    constexpr std::size_t kMacAt = 4;
    constexpr std::size_t kLoginIdAt = 16;
    constexpr std::size_t kPasswordAt = 32;
    constexpr std::size_t kLoginFieldSize = 16;
    constexpr std::size_t kAddressBlockAt = 48;
    constexpr std::size_t kAddressBlockSize = 56;  // new address, mask and device data 24-71

    SettingDatagram datagram{};
    datagram[0] = kMagic;
    datagram[3] = kCommandSetting;
    std::copy_n(target.mac().begin(), 6, datagram.begin() + kMacAt);
    // Only the first 16 of the 32 bytes go out. Text filled in by copyText ends by byte 14, so the
    // field still holds its NUL.
    std::copy_n(login.loginId.begin(), kLoginFieldSize, datagram.begin() + kLoginIdAt);
    std::copy_n(login.password.begin(), kLoginFieldSize, datagram.begin() + kPasswordAt);
    // Record bytes 16 to 71 land at 48 to 103 in one copy, since address, mask and device data
    // adjoin in the record. Bytes 104 to 127 stay zero.
    std::copy_n(target.bytes.begin() + DeviceInfo::kIpOffset, kAddressBlockSize,
                datagram.begin() + kAddressBlockAt);
    return datagram;
}

bool hasSettingReplyHeader(std::span<const std::uint8_t> reply) {
    return hasReplyHeader(reply, kCommandSetting);
}

}  // namespace rx5::discovery
