/*
 * Blocks a test until a condition holds, keeping Qt's event delivery alive when the waiting thread
 * is the one that has to do it.
 */
#include "tests/support/poll_until.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace rx5::test {

namespace {

bool servesQtEvents() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && application->thread() == QThread::currentThread();
}

}  // namespace

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    constexpr std::chrono::milliseconds kPause{2};
    const bool serveEvents = servesQtEvents();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Asked once more, since the condition may have come true between the failed test and
            // the look at the clock.
            return done();
        }
        if (serveEvents) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents() leaves deferred deletions pending, so objects given to deleteLater()
            // would outlive the wait without this.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

}  // namespace rx5::test
