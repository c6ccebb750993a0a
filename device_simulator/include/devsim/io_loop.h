#pragma once

#include <cstddef>
#include <memory>

namespace asio {
class io_context;
}

namespace devsim {

// The event loop that serves simulated devices, and the threads that run it. The owner of the
// devices (a fleet, or a device made on its own) makes one and hands it to every side it makes;
// no side starts a thread. The loop runs from construction on, also while it has nothing to do.
// The owner stops it before it destroys the sides that run on it, and destroys it after them:
// a stopped loop runs no handler, and its context outlives the sockets and timers made on it.
class IoLoop final {
public:
    // Slow replies, silent devices and FTP pauses wait on timers and take no thread; a route
    // handler that blocks (a test's) holds one, and the others go on serving every other device
    // of the loop.
    static constexpr std::size_t kDefaultThreads = 4;

    explicit IoLoop(std::size_t threads = kDefaultThreads);
    ~IoLoop();
    IoLoop(const IoLoop&) = delete;
    IoLoop& operator=(const IoLoop&) = delete;

    asio::io_context& context();

    // Stops the loop and waits for its threads; handlers that have not run never will.
    // Idempotent; not from a handler of this loop.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace devsim
