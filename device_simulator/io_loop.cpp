/*
 * Runs one asio io_context on a set of threads that the constructor starts and stop() joins. With
 * more than one thread, handlers can run at the same time, so whatever they share needs a lock or
 * a strand.
 */
#include "devsim/io_loop.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <asio.hpp>

namespace devsim {

struct IoLoop::Impl {
    asio::io_context context;
    // Keeps run() from returning while nothing is queued yet, so the threads wait for the first
    // socket or timer.
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
    std::vector<std::thread> threads;  // started last, joined by stop()
};

IoLoop::IoLoop(std::size_t threads) : m_impl(std::make_unique<Impl>()) {
    threads = std::max<std::size_t>(threads, 1);
    m_impl->threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        m_impl->threads.emplace_back([context = &m_impl->context] { context->run(); });
    }
}

IoLoop::~IoLoop() {
    stop();
}

asio::io_context& IoLoop::context() {
    return m_impl->context;
}

void IoLoop::stop() {
    m_impl->context.stop();
    for (auto& thread : m_impl->threads) {
        // The destructor calls stop() again, and a thread that is already joined must not be
        // joined twice.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

}  // namespace devsim
