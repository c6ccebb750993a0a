/*
 * Keeps the slots through which windows and workers agree whether an exchange still counts. take()
 * claims a slot by writing the start time as its key, and the calls given a ticket compare keys
 * first, so a ticket whose slot was freed changes nothing. A worker goes through
 * claimSlotAtStart() first and finishExchange() last, while cancel() only marks the slot and
 * leaves freeing it to them.
 */
#include "settings_utility/detailed_settings/exchange_table.h"

namespace rx5::detailed {

std::optional<SlotTicket> ExchangeTable::take(std::int32_t now) {
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        std::int32_t expected = 0;
        // Succeeds only on a key of 0, so `now` must not be 0 or the slot would still look free.
        if (m_slots[index].key.compare_exchange_strong(expected, now)) {
            m_slots[index].state.store(ExchangeSlot::kActive);
            return SlotTicket{index, now};
        }
    }
    return std::nullopt;
}

bool ExchangeTable::isActive(const SlotTicket& ticket) const {
    const ExchangeSlot& s = m_slots.at(ticket.index);
    return s.key.load() == ticket.key && s.state.load() == ExchangeSlot::kActive;
}

bool ExchangeTable::holds(const SlotTicket& ticket) const {
    return m_slots.at(ticket.index).key.load() == ticket.key;
}

void ExchangeTable::cancel(const SlotTicket& ticket) {
    ExchangeSlot& s = m_slots.at(ticket.index);
    if (s.key.load() == ticket.key) {
        s.state.store(ExchangeSlot::kCancelled);
    }
}

void ExchangeTable::release(const SlotTicket& ticket) {
    ExchangeSlot& s = m_slots.at(ticket.index);
    if (s.key.load() != ticket.key) {
        return;
    }
    // The state goes first: a slot whose key is 0 may be taken at once by another exchange.
    s.state.store(ExchangeSlot::kFree);
    std::int32_t expected = ticket.key;
    s.key.compare_exchange_strong(expected, 0);
}

void ExchangeTable::releaseOlderThan(std::int32_t now, std::int32_t maxAge) {
    for (ExchangeSlot& s : m_slots) {
        const std::int32_t key = s.key.load();
        // With a maxAge of 300, key 1000 stays at now 1300 and is freed from 1301 on. The 64-bit
        // sum cannot overflow.
        if (key != 0 && static_cast<std::int64_t>(key) + maxAge < now) {
            s.state.store(ExchangeSlot::kFree);
            std::int32_t expected = key;
            s.key.compare_exchange_strong(expected, 0);
        }
    }
}

SlotAtStart claimSlotAtStart(ExchangeTable& table, const SlotTicket& ticket) {
    if (table.isActive(ticket)) {
        return SlotAtStart::Active;
    }
    if (table.holds(ticket)) {
        table.release(ticket);
        return SlotAtStart::Cancelled;
    }
    return SlotAtStart::Missing;
}

void finishExchange(ExchangeTable& table, const SlotTicket& ticket,
                    std::atomic<std::int32_t>& state, std::int32_t outcome) {
    if (table.isActive(ticket)) {
        // Stored before the release, so a window that sees the slot gone can already read the
        // outcome.
        state.store(outcome);
    }
    table.release(ticket);
}

}  // namespace rx5::detailed
