#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "settings_utility/discovery/device_info.h"

namespace rx5::discovery {

inline constexpr int kDeviceTableSize = 256;

// The devices of the last search. Emptying sets the count to 0 and leaves the slots as they
// were; the lookup by MAC text reads slots by the result list's row count.
class DeviceTable final {
public:
    int count() const { return m_count; }
    bool isFull() const { return m_count == kDeviceTableSize; }
    const DeviceInfo& at(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }
    DeviceInfo& at(int index) { return m_slots.at(static_cast<std::size_t>(index)); }

    int selectedIndex() const { return m_selected; }
    void select(int index) { m_selected = index; }
    DeviceInfo& selected() { return at(m_selected); }
    const DeviceInfo& selected() const { return at(m_selected); }

    void clear() { m_count = 0; }

    // A reply with the IP address and the first four MAC bytes of a stored entry is a repeat.
    bool isRepeat(const DeviceInfo& reply) const;

    // Stores a reply in the next slot; false when all slots are taken.
    bool add(const DeviceInfo& reply);

    // Descending order of the sort key; entries with equal keys keep their arrival order.
    void sortByKey();

    // The first of the first `slotsToSearch` slots whose MAC text equals `macText`.
    std::optional<int> findByMacText(std::string_view macText, int slotsToSearch) const;

private:
    std::array<DeviceInfo, kDeviceTableSize> m_slots{};
    int m_count = 0;
    int m_selected = 0;
};

}  // namespace rx5::discovery
