/*
 * Hands out a fixed set of entries under one mutex, at most one in use for each host. The holder
 * of an entry works on its counters without the lock until release clears it. Status and cancel
 * look the entry up and use it under the same lock, so it cannot pass to another host in between.
 */
#include "status_table.h"

#include <algorithm>
#include <cassert>

namespace ovftp {

namespace {

// The first entry in use for the host, in table order; null when there is none.
template <typename Entries>
auto* findEntry(Entries& entries, std::string_view host) {
    const auto found = std::find_if(entries.begin(), entries.end(), [host](const auto& entry) {
        return entry.inUse != 0 && std::string_view(entry.host.data()) == host;
    });
    return found != entries.end() ? &*found : nullptr;
}

}  // namespace

StatusTable::Take StatusTable::take(std::string_view host) {
    // One byte is kept for the terminator that findEntry relies on: 63 bytes fit, 64 do not.
    assert(host.size() < kStatusHostSize);
    const std::lock_guard lock(m_mutex);
    if (findEntry(m_entries, host) != nullptr) {
        return {Outcome::Busy, nullptr};
    }
    for (FtpStatusEntry& entry : m_entries) {
        if (entry.inUse == 0) {
            entry.inUse = 1;
            std::copy(host.begin(), host.end(), entry.host.begin());
            entry.host[host.size()] = '\0';
            return {Outcome::Taken, &entry};
        }
    }
    return {Outcome::NoneFree, nullptr};
}

void StatusTable::release(FtpStatusEntry& entry) {
    const std::lock_guard lock(m_mutex);
    entry.inUse = 0;
    entry.host.fill('\0');
    entry.totalBlocks = 0;
    entry.blocksDone = 0;
    // A request left standing would cancel the next transfer to take this entry.
    entry.cancel = 0;
}

void StatusTable::status(std::string_view host, int& totalBlocks, int& blocksDone) const {
    const std::lock_guard lock(m_mutex);
    const FtpStatusEntry* entry = findEntry(m_entries, host);
    totalBlocks = entry != nullptr ? static_cast<int>(entry->totalBlocks.load()) : 0;
    blocksDone = entry != nullptr ? static_cast<int>(entry->blocksDone.load()) : 0;
}

void StatusTable::cancel(std::string_view host) {
    const std::lock_guard lock(m_mutex);
    if (FtpStatusEntry* entry = findEntry(m_entries, host)) {
        // Only raises the flag; the transfer has to read it to stop.
        entry->cancel = 1;
    }
}

StatusTable& statusTable() {
    static StatusTable table;
    return table;
}

}  // namespace ovftp
