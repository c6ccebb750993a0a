#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "settings_utility/detailed_settings/worker_job.h"

namespace rx5::detailed {

enum class TransmissionKind { Settings, Restart };

// The settings request for Setting_o.txt with the recipient's login (as typed), or nothing when
// the file cannot be read. It may exceed what the exchange library takes: callers check.
std::optional<std::string> settingsRequestOf(const std::filesystem::path& dataFolder,
                                             const Recipient& recipient);

// The worker of "Send Settings" and "RX-5 Restart": proves the login by reading the device's
// parameter file, then posts the settings or the restart. Its last act, while its slot is still
// active, is to set the exchange state (2 sent, 3 restarted, -1 failed). Messages go through
// the prompter and the worker waits for each; a cancelled worker reports no communication
// error, posts nothing and changes no state.
void runTransmission(const WorkerJob& job, TransmissionKind kind);

}  // namespace rx5::detailed
