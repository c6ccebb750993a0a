#include "xml_updater/update_runner.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace rx5::xmlupdate {

namespace {

using Clock = std::chrono::steady_clock;

// The window's side of the worker's calls: tasks posted to the calling thread, which runs them
// in order between the status timer's ticks. Calls made on that thread (a tick's status line,
// the upload's message) run at once.
class WindowThread final : public UpdateWindow, public Prompter {
public:
    WindowThread(UpdateDisplay& display, Prompter& prompter, std::chrono::milliseconds tick)
        : m_display(display), m_prompter(prompter), m_tick(tick) {}

    void setStatusLine(const std::string& text) override {
        post([this, text] { m_display.setStatusLine(text); });
    }
    void setMessageLine(const std::string& text) override {
        post([this, text] { m_display.setMessageLine(text); });
    }
    void enableUpdateButton() override {
        post([this] { m_display.enableUpdateButton(); });
    }
    void startStatusTimer() override {
        post([this] { m_nextTick = Clock::now() + m_tick; });
    }
    void stopStatusTimer() override {
        post([this] { m_nextTick.reset(); });
    }
    // A front end without a window shows no progress of the upload.
    void uploadStarted(const std::string&) override {}
    void uploadEnded() override {}

    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override {
        PromptAnswer answer = PromptAnswer::Ok;
        postAndWait([&] { answer = m_prompter.show(text, icon, buttons); });
        return answer;
    }

    // The window thread's loop: runs the posted tasks and the timer's ticks until the worker
    // has ended and every task it posted has run.
    void serve(UpdateProcedure& procedure) {
        std::unique_lock lock(m_mutex);
        while (true) {
            const auto ready = [this] { return !m_tasks.empty() || m_workerEnded; };
            if (m_nextTick) {
                m_wake.wait_until(lock, *m_nextTick, ready);
            } else {
                m_wake.wait(lock, ready);
            }
            if (!m_tasks.empty()) {
                auto task = std::move(m_tasks.front());
                m_tasks.pop_front();
                lock.unlock();
                task();
                lock.lock();
                continue;
            }
            if (m_workerEnded) {
                return;
            }
            if (m_nextTick && Clock::now() >= *m_nextTick) {
                *m_nextTick += m_tick;
                lock.unlock();
                procedure.StatusTimerTick();
                lock.lock();
            }
        }
    }

    void workerEnded() {
        const std::lock_guard lock(m_mutex);
        m_workerEnded = true;
        m_wake.notify_all();
    }

private:
    void post(std::function<void()> task) {
        if (std::this_thread::get_id() == m_windowThread) {
            task();
            return;
        }
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_wake.notify_all();
    }

    void postAndWait(const std::function<void()>& task) {
        if (std::this_thread::get_id() == m_windowThread) {
            task();
            return;
        }
        bool done = false;
        post([&] {
            task();
            const std::lock_guard lock(m_mutex);
            done = true;
            m_wake.notify_all();
        });
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return done; });
    }

    UpdateDisplay& m_display;
    Prompter& m_prompter;
    const std::chrono::milliseconds m_tick;
    const std::thread::id m_windowThread = std::this_thread::get_id();
    // Touched by the window thread only.
    std::optional<Clock::time_point> m_nextTick;
    std::mutex m_mutex;  // guards m_tasks, m_workerEnded and the done flags of postAndWait
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_workerEnded = false;
};

}  // namespace

std::optional<int> runUpdate(const UpdateInputs& inputs, UpdateDisplay& display, Prompter& prompter,
                             UpdateCalls calls, UpdateTimings timings) {
    WindowThread window(display, prompter, timings.statusTick);
    UpdateProcedure procedure(inputs, window, window, std::move(calls), timings);
    std::thread worker([&] {
        procedure.RunUpdateProcedure();
        window.workerEnded();
    });
    window.serve(procedure);
    worker.join();
    return procedure.UploadResult();
}

}  // namespace rx5::xmlupdate
