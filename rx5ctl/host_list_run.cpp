#include "rx5ctl/host_list_run.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "fleet/host_pool.h"
#include "rx5ctl/command_line.h"

namespace rx5::ctl {
namespace {

// Set by the first Ctrl+C of a run. Lock-free, so a signal handler may set it.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void noteInterrupt(int) {
    g_interrupted.store(true);
}

// Catches Ctrl+C while it lives. The handler resets itself: a second Ctrl+C ends the program
// at once, for a user who will not wait for the running hosts.
class InterruptCatcher final {
public:
    InterruptCatcher() {
        g_interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptCatcher() { sigaction(SIGINT, &m_previous, nullptr); }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    struct sigaction m_previous {};
};

// "12 of 256 hosts done" on one terminal line, rewritten as hosts end.
class ProgressLine final {
public:
    explicit ProgressLine(std::ostream& err) : m_err(err), m_shown(::isatty(STDERR_FILENO) == 1) {}

    void show(std::size_t done, std::size_t total) {
        if (m_shown) {
            m_err << "\r" << done << " of " << total << " hosts done" << std::flush;
            m_visible = true;
        }
    }
    // Takes the line away, so that other output starts at the line's beginning.
    void clear() {
        if (m_visible) {
            m_err << "\r\033[K" << std::flush;
            m_visible = false;
        }
    }

private:
    std::ostream& m_err;
    const bool m_shown;
    bool m_visible = false;
};

}  // namespace

std::variant<std::vector<HostRow>, int> hostRows(const std::optional<std::string>& hostsFile,
                                                 const std::string& host, bool domain,
                                                 std::ostream& err) {
    if (!hostsFile) {
        return std::vector<HostRow>{HostRow{0, host, {}}};
    }
    const auto list = readWholeFile(*hostsFile);
    if (!list) {
        err << "rx5ctl: cannot read the host list '" << *hostsFile << "'\n";
        return kExitUsage;
    }
    auto rows = parseHostList(*list, domain);
    if (rows.empty()) {
        err << "rx5ctl: the host list '" << *hostsFile << "' has no hosts\n";
        return kExitFailure;
    }
    return rows;
}

void reportBadRow(const HostRow& row, std::ostream& err) {
    err << "line " << row.line << ": nothing sent: " << row.problem << '\n';
}

HostListOutcome runHostList(const std::vector<HostRow>& rows, int jobs, const HostListTasks& tasks,
                            std::ostream& err) {
    const InterruptCatcher catcher;
    ProgressLine progress(err);
    fleet::PoolTasks pool;
    pool.serve = [&](std::size_t row) {
        if (rows[row].problem.empty()) {
            tasks.serve(row);
        }
    };
    pool.finished = [&](std::size_t row) {
        progress.clear();
        tasks.finished(row);
    };
    pool.progress = [&](std::size_t done, std::size_t total) { progress.show(done, total); };
    HostListOutcome outcome;
    outcome.handedOn = fleet::runPool(rows.size(), jobs, pool, g_interrupted);
    progress.clear();
    outcome.interrupted = g_interrupted.load();
    return outcome;
}

}  // namespace rx5::ctl
