/*
 * Bundles what a worker thread needs from its session and ties each step to its slot in the shared
 * exchange table. A worker calls begin first, goes on only when that returns true, and calls
 * finish last.
 */
#include "settings_utility/detailed_settings/worker_job.h"

#include "settings_utility/detailed_settings/messages.h"

namespace rx5::detailed {

WorkerJob WorkerJob::of(const DetailedSession& session, SlotTicket ticket) {
    WorkerJob job;
    job.board = session.board;
    job.ticket = ticket;
    job.recipient = session.recipient;
    // The cast keeps the low 16 bits, so only a time from 0 to 65535 arrives unchanged.
    job.timeout = static_cast<std::uint16_t>(session.services.settings().communicationTime);
    job.http = session.services.http;
    job.prompter = session.services.prompter;
    job.dataFolder = session.services.dataFolder;
    return job;
}

bool WorkerJob::begin() const {
    switch (claimSlotAtStart(board->table, ticket)) {
        case SlotAtStart::Active:
            return true;
        case SlotAtStart::Cancelled:
            return false;
        case SlotAtStart::Missing:
            warn(text::kCommunicationMemoryError);
            return false;
    }
    return false;
}

bool WorkerJob::active() const {
    // Asks the shared table anew on each call, so a cancellation made during an exchange is seen
    // at the next check.
    return board->table.isActive(ticket);
}

HttpResult WorkerJob::call(const std::string& request) const {
    return callDevice(http, recipient.host, recipient.port, request, timeout);
}

void WorkerJob::warn(std::string_view message) const {
    prompter->show(std::string(message), PromptIcon::Warning);
}

void WorkerJob::finish(std::atomic<std::int32_t>& state, std::int32_t outcome) const {
    finishExchange(board->table, ticket, state, outcome);
}

}  // namespace rx5::detailed
