#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/translatable_text.h"
#include "settings_utility/discovery/device_table.h"

namespace rx5::discovery {

inline constexpr std::string_view kIpAddressError = QT_TRANSLATE_NOOP("rx5", "IP Address Error");
inline constexpr std::string_view kAddressSettingError =
    QT_TRANSLATE_NOOP("rx5", "Address Setting Error");
inline constexpr std::string_view kSameIpExists =
    QT_TRANSLATE_NOOP("rx5", "The same IP address already exists.");
inline constexpr std::string_view kLoginIdNotStorable =
    QT_TRANSLATE_NOOP("rx5", "The Login ID contains a character that the device cannot store.");
inline constexpr std::string_view kPasswordNotStorable =
    QT_TRANSLATE_NOOP("rx5", "The Password contains a character that the device cannot store.");

// What the "Network Settings" dialog's address fields hold when "Send" is pressed, blank parts
// read as 0.
struct SettingEntry {
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
};

// The dialog's checks in their order; the message of the first that fails, or nothing.
// Every entry of the last search other than the selected one must keep its own address.
std::optional<std::string_view> checkSettingEntry(const SettingEntry& entry,
                                                  const DeviceTable& table);

// A device's record with the accepted address and mask written into it.
DeviceInfo withSettingEntry(DeviceInfo record, const SettingEntry& entry);

}  // namespace rx5::discovery
