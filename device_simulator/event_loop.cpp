/*
 * Runs an asio context on a thread of its own until stop() ends and joins it.
 */
#include "event_loop.h"

namespace devsim {

EventLoop::EventLoop()
    : m_work(asio::make_work_guard(m_context)), m_thread([this] { m_context.run(); }) {}

EventLoop::~EventLoop() {
    stop();
}

void EventLoop::stop() {
    m_context.stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace devsim
