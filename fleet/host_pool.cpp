#include "fleet/host_pool.h"

#include <signal.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace rx5::fleet {
namespace {

// Keeps SIGINT, SIGTERM and SIGQUIT from the threads made while it lives: they inherit the
// mask, and the signals go to the thread that waits for them instead of interrupting an
// exchange.
class SignalsHeldFromNewThreads final {
public:
    SignalsHeldFromNewThreads() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGQUIT);
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~SignalsHeldFromNewThreads() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsHeldFromNewThreads(const SignalsHeldFromNewThreads&) = delete;
    SignalsHeldFromNewThreads& operator=(const SignalsHeldFromNewThreads&) = delete;

private:
    sigset_t m_previous;
};

}  // namespace

std::size_t runPool(std::size_t count, int jobs, const PoolTasks& tasks,
                    const std::atomic<bool>& stop) {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;  // guards ended, handedOn and done, and serialises `finished`/`progress`
    std::vector<bool> ended(count, false);
    std::size_t handedOn = 0;
    std::size_t done = 0;
    const auto work = [&] {
        while (!stop.load()) {
            const std::size_t index = next.fetch_add(1);
            if (index >= count) {
                return;
            }
            tasks.serve(index);
            const std::lock_guard lock(mutex);
            ended[index] = true;
            ++done;
            while (handedOn < count && ended[handedOn]) {
                tasks.finished(handedOn++);
            }
            if (tasks.progress) {
                tasks.progress(done, count);
            }
        }
    };
    std::vector<std::thread> threads;
    {
        const SignalsHeldFromNewThreads held;
        const auto size = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(jobs, 1)));
        for (std::size_t i = 0; i < size; ++i) {
            threads.emplace_back(work);
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return std::min(next.load(), count);
}

}  // namespace rx5::fleet
