#pragma once

#include "settings_utility/detailed_settings/worker_job.h"

namespace rx5::detailed {

// The worker of "Get Settings": asks whether the device is still applying a change, reads its
// parameter file, checks the login it reports against the one entered, and stores the
// parameter text as Setting.txt. Messages go through the prompter and the worker waits for
// each. Its last act, while its slot is still active, is to set the reception state; then it
// frees its slot. A cancelled worker reports no communication error and writes nothing.
void runRetrieval(const WorkerJob& job);

}  // namespace rx5::detailed
