#pragma once

#include <thread>

#include <asio.hpp>

namespace devsim {

// The event loop of one side of the simulated device and the thread that runs it. The loop runs
// from construction on, also while it has nothing to do, so the side may start its first
// operation at any time. stop() must come before anything the loop's handlers use is destroyed:
// the owner calls it first thing in its destructor.
class EventLoop final {
public:
    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    asio::io_context& context() { return m_context; }

    // Stops the loop and waits for its thread; handlers that have not run never will. Idempotent.
    void stop();

private:
    asio::io_context m_context{1};  // run by m_thread alone
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    std::thread m_thread;  // started last
};

}  // namespace devsim
