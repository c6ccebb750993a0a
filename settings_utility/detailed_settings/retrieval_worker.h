#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/prompter.h"
#include "settings_utility/detailed_settings/device_requests.h"
#include "settings_utility/detailed_settings/exchange_table.h"

namespace rx5::detailed {

// One read of a device's settings, with copies of everything the worker needs and shared
// ownership of what it shares with the page.
struct RetrievalJob {
    std::shared_ptr<ExchangeBoard> board;
    SlotTicket ticket;
    Recipient recipient;  // the page's values when "Get Settings" was pressed
    std::uint16_t timeout = 3;
    HttpCall http;
    std::shared_ptr<Prompter> prompter;
    std::filesystem::path dataFolder;
};

// The worker of "Get Settings": asks whether the device is still applying a change, reads its
// parameter file, checks the login it reports against the one entered, and stores the
// parameter text as Setting.txt. Messages go through the prompter and the worker waits for
// each. Its last act, while its slot is still active, is to set the reception state; then it
// frees its slot. A cancelled worker reports no communication error and writes nothing.
void runRetrieval(const RetrievalJob& job);

}  // namespace rx5::detailed
