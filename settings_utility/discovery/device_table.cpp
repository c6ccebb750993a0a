#include "settings_utility/discovery/device_table.h"

#include <algorithm>
#include <cstring>

namespace rx5::discovery {

bool DeviceTable::isRepeat(const DeviceInfo& reply) const {
    // Only the first four MAC bytes take part: two replies from one address whose MACs
    // differ in the last two bytes count as one device.
    return std::any_of(m_slots.begin(), m_slots.begin() + m_count, [&](const DeviceInfo& entry) {
        return std::memcmp(&entry.bytes[DeviceInfo::kIpOffset], &reply.bytes[DeviceInfo::kIpOffset],
                           4) == 0 &&
               std::memcmp(&entry.bytes[DeviceInfo::kMacOffset],
                           &reply.bytes[DeviceInfo::kMacOffset], 4) == 0;
    });
}

bool DeviceTable::add(const DeviceInfo& reply) {
    if (isFull()) {
        return false;
    }
    m_slots[static_cast<std::size_t>(m_count)] = reply;
    ++m_count;
    return true;
}

void DeviceTable::sortByKey() {
    std::stable_sort(
        m_slots.begin(), m_slots.begin() + m_count,
        [](const DeviceInfo& a, const DeviceInfo& b) { return a.sortKey() > b.sortKey(); });
}

std::optional<int> DeviceTable::findByMacText(std::string_view macText, int slotsToSearch) const {
    const int limit = std::clamp(slotsToSearch, 0, kDeviceTableSize);
    for (int index = 0; index < limit; ++index) {
        if (at(index).macText() == macText) {
            return index;
        }
    }
    return std::nullopt;
}

}  // namespace rx5::discovery
