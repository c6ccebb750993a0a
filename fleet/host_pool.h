#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

// Many devices at once: a bounded pool of threads that serves the hosts of a list, with their
// results handed on in the list's order.
namespace rx5::fleet {

struct PoolTasks {
    // Serves host i on one of the pool's threads. One host's failure is its own: it never
    // stops another.
    std::function<void(std::size_t index)> serve;
    // Hands on host i's result, in list order: as soon as it and every host before it have
    // ended, while later hosts may still run. Called one at a time.
    std::function<void(std::size_t index)> finished;
    // How many hosts have ended, of how many, each time one ends (any order). Optional.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// Serves hosts 0 to count-1 on at most `jobs` threads, starting them in list order. Once `stop`
// is set no further host starts, and the running ones end as their exchanges do (each bounded
// by its time limit). The pool's threads take no asynchronous signals (Ctrl+C reaches the
// calling thread, whose handler may set `stop`). Returns how many hosts were started: each of
// them has ended and been handed on.
std::size_t runPool(std::size_t count, int jobs, const PoolTasks& tasks,
                    const std::atomic<bool>& stop);

}  // namespace rx5::fleet
