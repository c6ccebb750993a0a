// The pool that serves a host list: results handed on in list order whatever order the hosts
// end in, never more hosts at once than asked, a stop that starts no further host, and
// threads that leave Ctrl+C to the thread that waits.

#include "fleet/host_pool.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace rx5::fleet {
namespace {

using namespace std::chrono_literals;

// Lets a test hold a host until others have ended; every wait is bounded.
class Gate {
public:
    void open(std::size_t index) {
        const std::lock_guard lock(m_mutex);
        m_open.push_back(index);
        m_changed.notify_all();
    }
    bool waitFor(std::size_t index) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] {
            return std::find(m_open.begin(), m_open.end(), index) != m_open.end();
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::size_t> m_open;
};

TEST(HostPool, HandsResultsOnInListOrderWhateverOrderTheyEndIn) {
    constexpr std::size_t kHosts = 6;
    const std::atomic<bool> stop{false};
    Gate ended;
    std::mutex mutex;
    std::vector<std::size_t> endOrder;
    std::vector<std::size_t> handedOn;
    std::vector<std::size_t> progress;
    PoolTasks tasks;
    // Each host waits for the one after it: they end last to first.
    tasks.serve = [&](std::size_t index) {
        if (index + 1 < kHosts) {
            EXPECT_TRUE(ended.waitFor(index + 1)) << index;
        }
        {
            const std::lock_guard lock(mutex);
            endOrder.push_back(index);
        }
        ended.open(index);
    };
    tasks.finished = [&](std::size_t index) { handedOn.push_back(index); };
    tasks.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, kHosts);
        progress.push_back(done);
    };
    EXPECT_EQ(runPool(kHosts, static_cast<int>(kHosts), tasks, stop), kHosts);
    EXPECT_EQ(endOrder, (std::vector<std::size_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(handedOn, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
}

TEST(HostPool, ServesAtMostJobsHostsAtOnceAndAllOfThem) {
    for (const int jobs : {1, 3, 64}) {
        SCOPED_TRACE(jobs);
        const std::atomic<bool> stop{false};
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        int started = 0;
        int most = 0;
        std::vector<bool> served(20, false);
        PoolTasks tasks;
        tasks.serve = [&](std::size_t index) {
            std::unique_lock lock(mutex);
            most = std::max(most, ++running);
            ++started;
            changed.notify_all();
            // Each host waits for as many to run at once as the pool may run, so that a pool
            // running more would show it.
            changed.wait_for(lock, 10s, [&] { return running >= jobs || started == 20; });
            served[index] = true;
            --running;
        };
        tasks.finished = [](std::size_t) {};
        EXPECT_EQ(runPool(served.size(), jobs, tasks, stop), served.size());
        EXPECT_EQ(most, std::min(jobs, 20));
        EXPECT_EQ(std::count(served.begin(), served.end(), true), 20);
    }
}

TEST(HostPool, AStopStartsNoFurtherHostAndLetsTheRunningOnesEnd) {
    std::atomic<bool> stop{false};
    std::vector<std::size_t> served;
    std::vector<std::size_t> handedOn;
    PoolTasks tasks;
    tasks.serve = [&](std::size_t index) {
        served.push_back(index);
        if (index == 2) {
            stop = true;  // as Ctrl+C would, while host 2 runs
        }
    };
    tasks.finished = [&](std::size_t index) { handedOn.push_back(index); };
    EXPECT_EQ(runPool(10, 1, tasks, stop), 3u);
    EXPECT_EQ(served, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(handedOn, served);
}

TEST(HostPool, ThreadsLeaveInterruptsToTheWaitingThread) {
    const std::atomic<bool> stop{false};
    std::atomic<int> blocked{0};
    PoolTasks tasks;
    tasks.serve = [&](std::size_t) {
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        blocked += sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 ? 1 : 0;
    };
    tasks.finished = [](std::size_t) {};
    EXPECT_EQ(runPool(4, 2, tasks, stop), 4u);
    EXPECT_EQ(blocked, 4);
    sigset_t mine;
    pthread_sigmask(SIG_SETMASK, nullptr, &mine);
    EXPECT_EQ(sigismember(&mine, SIGINT), 0);
}

TEST(HostPool, AnEmptyListServesNothing) {
    const std::atomic<bool> stop{false};
    PoolTasks tasks;
    tasks.serve = [](std::size_t) { ADD_FAILURE(); };
    tasks.finished = [](std::size_t) { ADD_FAILURE(); };
    EXPECT_EQ(runPool(0, 8, tasks, stop), 0u);
}

}  // namespace
}  // namespace rx5::fleet
