#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "rx5ctl/batch_files.h"

// A verb's run over a host list (--hosts FILE) with --jobs hosts at once: the file read, the
// bad lines reported, the pool, a progress line on a terminal and Ctrl+C.
namespace rx5::ctl {

// The status of a run that Ctrl+C ended: 128 + SIGINT, as a shell gives it.
inline constexpr int kExitInterrupted = 130;

// The rows of the host list `hostsFile`, or without one a row for `host` alone; or the exit
// status after the problem was reported on `err`: 2 when the file cannot be read, 1 when it
// names no host.
std::variant<std::vector<HostRow>, int> hostRows(const std::optional<std::string>& hostsFile,
                                                 const std::string& host, bool domain,
                                                 std::ostream& err);

struct HostListTasks {
    // Serves a good row on one of the pool's threads.
    std::function<void(std::size_t row)> serve;
    // Hands on a row's result, in the file's order (bad rows too, without being served).
    std::function<void(std::size_t row)> finished;
};

struct HostListOutcome {
    std::size_t handedOn = 0;  // rows 0 to handedOn-1 were handed on
    bool interrupted = false;  // Ctrl+C ended the run: no further host was started
};

// Serves the good rows of `rows` on at most `jobs` threads. While it runs, Ctrl+C starts no
// further host and lets the running ones end; the progress line (hosts done of total) is shown
// on `err` when standard error is a terminal, and taken away before each row is handed on.
HostListOutcome runHostList(const std::vector<HostRow>& rows, int jobs, const HostListTasks& tasks,
                            std::ostream& err);

// Says on `err` that nothing is sent for a bad row: "line N: nothing sent: PROBLEM".
void reportBadRow(const HostRow& row, std::ostream& err);

// Said on `err` when Ctrl+C ended a run.
inline constexpr const char* kInterruptedText =
    "rx5ctl: interrupted: no further host was started\n";

}  // namespace rx5::ctl
