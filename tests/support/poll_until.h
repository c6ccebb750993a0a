#pragma once

#include <chrono>
#include <functional>

namespace rx5::test {

// Asks `done` again and again until it holds or `timeout` has passed; returns its last answer.
// On the thread of the Qt application object it serves that thread's events while it waits (as
// QTest::qWait does, deferred deletions included), so sockets, timers and queued calls go on;
// elsewhere it sleeps a few milliseconds between tries while other threads work.
bool pollUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace rx5::test
