/*
 * Carries the worker's calls over to the window's thread through Qt's event queue. The calls are
 * wrapped as tasks for post, which queues them from another thread and runs them directly on the
 * window's own. A message box goes through postAndWait, which holds the worker on a future until
 * its Completion is done.
 */
#include "xml_updater/window_bridge.h"

#include <future>

namespace rx5::xmlupdate {

namespace {

// Lets a waiting worker go on whether its task ran or was dropped unrun with the window.
class Completion final {
public:
    ~Completion() { done(); }
    // The flag keeps the destructor from setting the promise a second time, which would throw.
    void done() {
        if (!m_done) {
            m_done = true;
            m_promise.set_value();
        }
    }
    std::future<void> future() { return m_promise.get_future(); }

private:
    std::promise<void> m_promise;
    bool m_done = false;
};

}  // namespace

WindowBridge::WindowBridge(QObject& window, UpdateWindow& target, Prompter& prompter)
    : m_windowThread(std::this_thread::get_id()),
      m_target(target),
      m_prompter(prompter),
      m_window(&window) {}

void WindowBridge::setStatusLine(const std::string& text) {
    post([this, text] { m_target.setStatusLine(text); });
}

void WindowBridge::setMessageLine(const std::string& text) {
    post([this, text] { m_target.setMessageLine(text); });
}

void WindowBridge::enableUpdateButton() {
    post([this] { m_target.enableUpdateButton(); });
}

void WindowBridge::startStatusTimer() {
    post([this] { m_target.startStatusTimer(); });
}

void WindowBridge::stopStatusTimer() {
    post([this] { m_target.stopStatusTimer(); });
}

void WindowBridge::uploadStarted(const std::string& host) {
    post([this, host] { m_target.uploadStarted(host); });
}

void WindowBridge::uploadEnded() {
    post([this] { m_target.uploadEnded(); });
}

PromptAnswer WindowBridge::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    PromptAnswer answer = PromptAnswer::Ok;
    // Capturing by reference works because the worker waits here; if the task is dropped, the
    // answer stays Ok.
    postAndWait([&] { answer = m_prompter.show(text, icon, buttons); });
    return answer;
}

void WindowBridge::post(std::function<void()> task) {
    const bool onWindowThread = std::this_thread::get_id() == m_windowThread;
    {
        const std::lock_guard lock(m_mutex);
        if (m_window == nullptr) {
            return;
        }
        if (!onWindowThread) {
            QMetaObject::invokeMethod(m_window, std::move(task), Qt::QueuedConnection);
            return;
        }
    }
    // Runs outside the lock, since a task that calls post or detach again would lock the same
    // mutex twice.
    task();
}

void WindowBridge::postAndWait(const std::function<void()>& task) {
    if (std::this_thread::get_id() == m_windowThread) {
        post(task);
        return;
    }
    auto completion = std::make_shared<Completion>();
    auto finished = completion->future();
    post([task, completion] {
        task();
        completion->done();
    });
    // Gives up the worker's own share, so that a dropped task takes the last one with it and ends
    // the wait below.
    completion.reset();
    finished.wait();
}

void WindowBridge::detach() {
    const std::lock_guard lock(m_mutex);
    m_window = nullptr;
}

}  // namespace rx5::xmlupdate
