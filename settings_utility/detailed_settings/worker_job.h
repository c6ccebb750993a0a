#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/prompter.h"
#include "settings_utility/detailed_settings/detailed_session.h"
#include "settings_utility/detailed_settings/device_requests.h"
#include "settings_utility/detailed_settings/exchange_table.h"

namespace rx5::detailed {

// What a worker of the detailed settings is given: copies of everything it reads and shared
// ownership of what it shares with its window, so a window that ends before a late worker
// leaves nothing dangling.
struct WorkerJob {
    std::shared_ptr<ExchangeBoard> board;
    SlotTicket ticket;
    Recipient recipient;  // the window's values when the exchange started
    std::uint16_t timeout = 3;
    HttpCall http;
    std::shared_ptr<Prompter> prompter;
    std::filesystem::path dataFolder;

    // The job of an exchange of this session in this slot, with the communication time now set.
    static WorkerJob of(const DetailedSession& session, SlotTicket ticket);

    // Whether the worker may go on: its slot is active. A slot cancelled before the worker
    // looked is freed silently; a slot lost altogether is reported.
    bool begin() const;
    // True while the slot still holds the worker's key and is active (not cancelled).
    bool active() const;
    // One exchange with the recipient.
    HttpResult call(const std::string& request) const;
    // Shows a message with the warning icon and waits until it is closed.
    void warn(std::string_view message) const;
    // The worker's last act: reports `outcome` in `state` while the slot is active, then frees
    // the slot.
    void finish(std::atomic<std::int32_t>& state, std::int32_t outcome) const;
};

}  // namespace rx5::detailed
