#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the detailed settings windows and their workers share: the device being read and
// written, and the table of running device exchanges with the windows' result states.
namespace rx5::detailed {

// The device that is read and written. Texts are CP932 bytes as they go to the device.
struct Recipient {
    std::string host;  // domain name or dotted IPv4 address, at most 72 bytes
    std::string loginId;
    std::string password;
    std::uint16_t port = 0;
    bool isDomain = false;
};

// One running device exchange. key: the start time in seconds since 1970, 0 when free.
struct ExchangeSlot {
    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kActive = 1;
    static constexpr std::int32_t kCancelled = -1;

    std::atomic<std::int32_t> key{0};
    std::atomic<std::int32_t> state{kFree};
};

// Where an exchange's slot is: the index and the key it was taken with. Two exchanges started
// in the same second share a key, so the window and the worker keep the index as well.
struct SlotTicket {
    std::size_t index = 0;
    std::int32_t key = 0;
    bool operator==(const SlotTicket&) const = default;
};

// The 64 slots. The user-interface thread takes slots, cancels them and frees old ones; a
// worker reads its own slot's state and frees it at its end. Every field is a single atomic
// 32-bit value, so no lock is needed.
class ExchangeTable final {
public:
    static constexpr std::size_t kSlotCount = 64;

    // Takes the first free slot (lowest index) for an exchange started at `now`.
    std::optional<SlotTicket> take(std::int32_t now);
    // True while the slot still holds the ticket's key and is active.
    bool isActive(const SlotTicket& ticket) const;
    // True while the slot still holds the ticket's key (active or cancelled).
    bool holds(const SlotTicket& ticket) const;
    // Marks the ticket's slot cancelled, if it still holds the key: its worker stays silent.
    void cancel(const SlotTicket& ticket);
    // Frees the ticket's slot, but only while it still holds the ticket's key.
    void release(const SlotTicket& ticket);
    // Frees every slot whose key plus `maxAge` is less than `now`.
    void releaseOlderThan(std::int32_t now, std::int32_t maxAge);

    const ExchangeSlot& slot(std::size_t index) const { return m_slots.at(index); }
    ExchangeSlot& slot(std::size_t index) { return m_slots.at(index); }

private:
    std::array<ExchangeSlot, kSlotCount> m_slots;
};

// Reception state of the retrieval page.
enum ReceptionState : std::int32_t {
    kReceptionIdle = 0,
    kReceptionReceived = 1,
    kReceptionFailed = -1,
    kReceptionCancelled = -2,
    kReceptionBusy = -3,  // the device has not finished its last change
};

// Exchange state of the editor's transmission.
enum ExchangeState : std::int32_t {
    kExchangeIdle = 0,
    kExchangeRunning = 1,
    kExchangeSettingsSent = 2,
    kExchangeRestartSent = 3,
    kExchangeFailed = -1,
    kExchangeCancelled = -2,
};

// Shared by the windows and every worker they start (workers hold it by shared_ptr, so a
// window that ends before a late worker leaves nothing dangling).
struct ExchangeBoard {
    ExchangeTable table;
    std::atomic<std::int32_t> receptionState{kReceptionIdle};
    std::atomic<std::int32_t> exchangeState{kExchangeIdle};
};

// How a worker finds its slot when it starts.
enum class SlotAtStart {
    Active,     // the exchange goes ahead
    Cancelled,  // cancelled before the worker looked: the slot is freed, the worker stays silent
    Missing,    // the slot no longer holds the worker's key
};
SlotAtStart claimSlotAtStart(ExchangeTable& table, const SlotTicket& ticket);

// A worker's last act: while its slot is still active it reports `outcome` in `state`; in any
// case it frees its slot. A cancelled worker thus never changes what its window shows.
void finishExchange(ExchangeTable& table, const SlotTicket& ticket,
                    std::atomic<std::int32_t>& state, std::int32_t outcome);

}  // namespace rx5::detailed
