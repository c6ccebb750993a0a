#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>
#include <thread>

#include "common/prompter.h"
#include "xml_updater/update_procedure.h"

namespace rx5::xmlupdate {

// The worker's way to the updater window: every call is carried out on the window's thread.
// Lines, button, timer and upload calls are queued in order; a message box waits until the
// window thread has shown it and the user has closed it. Once the window is gone (detach), calls do
// nothing and a waiting worker goes on, so a worker never touches a destroyed window.
class WindowBridge final : public UpdateWindow, public Prompter {
public:
    // `window` is the object whose thread runs the calls; `target` does them there.
    WindowBridge(QObject& window, UpdateWindow& target, Prompter& prompter);

    void setStatusLine(const std::string& text) override;
    void setMessageLine(const std::string& text) override;
    void enableUpdateButton() override;
    void startStatusTimer() override;
    void stopStatusTimer() override;
    void uploadStarted(const std::string& host) override;
    void uploadEnded() override;
    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;

    // Queues `task` for the window thread (runs it at once when called there).
    void post(std::function<void()> task);
    // From the window thread, before the window goes away.
    void detach();

private:
    void postAndWait(const std::function<void()>& task);

    const std::thread::id m_windowThread;
    UpdateWindow& m_target;
    Prompter& m_prompter;
    std::mutex m_mutex;  // guards m_window: a call is queued only while the window exists
    QObject* m_window;
};

}  // namespace rx5::xmlupdate
