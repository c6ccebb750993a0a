/*
 * Checks an address entry against simple rules and the devices already found, and writes an
 * accepted entry into a device record.
 */
#include "settings_utility/discovery/address_check.h"

#include <algorithm>
#include <cstring>

#include "common/address_text.h"

namespace rx5::discovery {

std::optional<std::string_view> checkSettingEntry(const SettingEntry& entry,
                                                  const DeviceTable& table) {
    const bool allZero =
        std::all_of(entry.ip.begin(), entry.ip.end(), [](auto n) { return n == 0; });
    const bool allOnes =
        std::all_of(entry.ip.begin(), entry.ip.end(), [](auto n) { return n == 255; });
    if (allZero || allOnes) {
        return kIpAddressError;
    }
    if (!CheckIpAndMask(formatIpv4(entry.ip), formatIpv4(entry.mask))) {
        return kAddressSettingError;
    }
    // The selected device is skipped, so it can keep its address while only its mask changes.
    for (int index = 0; index < table.count(); ++index) {
        if (index != table.selectedIndex() &&
            std::equal(entry.ip.begin(), entry.ip.end(), table.at(index).ip().begin())) {
            return kSameIpExists;
        }
    }
    return std::nullopt;
}

DeviceInfo withSettingEntry(DeviceInfo record, const SettingEntry& entry) {
    // The record came by value, so the caller's own entry stays as it was until the result is
    // stored.
    std::copy(entry.ip.begin(), entry.ip.end(), record.bytes.begin() + DeviceInfo::kIpOffset);
    std::copy(entry.mask.begin(), entry.mask.end(), record.bytes.begin() + DeviceInfo::kMaskOffset);
    return record;
}

}  // namespace rx5::discovery
