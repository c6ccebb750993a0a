#pragma once

#include <optional>

#include "common/prompter.h"
#include "xml_updater/update_procedure.h"

namespace rx5::xmlupdate {

// Runs one update for a front end without a window (rx5ctl): the procedure runs on a worker
// thread while the calling thread serves as the window's thread. It ticks the status timer
// every timings.statusTick while it runs, and passes every line, button and message to
// `display` and `prompter` on the calling thread, in order.
// Returns when the procedure has ended, with the upload's result if the upload ran.
std::optional<int> runUpdate(const UpdateInputs& inputs, UpdateDisplay& display, Prompter& prompter,
                             UpdateCalls calls, UpdateTimings timings = {});

}  // namespace rx5::xmlupdate
