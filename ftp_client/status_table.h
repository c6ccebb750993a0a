#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace ovftp {

inline constexpr std::size_t kStatusEntries = 100;
inline constexpr std::size_t kStatusHostSize = 64;  // a host text of at most 63 bytes

// One running transfer as other threads see it. The counters and the cancel request are read
// and written without a lock while the transfer runs.
struct FtpStatusEntry {
    std::uint32_t inUse = 0;                   // guarded by StatusTable::m_mutex
    std::array<char, kStatusHostSize> host{};  // guarded by StatusTable::m_mutex
    std::atomic<std::uint32_t> totalBlocks{0};
    std::atomic<std::uint32_t> blocksDone{0};
    std::atomic<std::uint32_t> cancel{0};
};

// The process-wide table of running transfers, keyed by the host text exactly as passed.
class StatusTable final {
public:
    enum class Outcome { Taken, NoneFree, Busy };
    struct Take {
        Outcome outcome;
        FtpStatusEntry* entry;  // null unless taken
    };

    // One step: refuses a host that already has an entry, else takes the first free entry.
    Take take(std::string_view host);
    // Clears the entry, every field to zero.
    void release(FtpStatusEntry& entry);
    // Both 0 unless a transfer for the host runs.
    void status(std::string_view host, int& totalBlocks, int& blocksDone) const;
    void cancel(std::string_view host);

private:
    mutable std::mutex m_mutex;  // guards the in-use flags and host texts of all entries
    std::array<FtpStatusEntry, kStatusEntries> m_entries;
};

StatusTable& statusTable();

// The entry a transfer holds, released on every way out of the transfer.
class StatusLease final {
public:
    explicit StatusLease(FtpStatusEntry* entry) : m_entry(entry) {}
    ~StatusLease() {
        if (m_entry != nullptr) {
            statusTable().release(*m_entry);
        }
    }
    StatusLease(const StatusLease&) = delete;
    StatusLease& operator=(const StatusLease&) = delete;

    FtpStatusEntry* entry() const { return m_entry; }

private:
    FtpStatusEntry* m_entry;
};

}  // namespace ovftp
