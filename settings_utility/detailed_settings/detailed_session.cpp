#include <thread>

#include "settings_utility/detailed_settings/detailed_session.h"

namespace rx5::detailed {

void launchDetached(std::function<void()> job) {
    // Not joined: a worker ends on its own once its exchanges, bounded by their time limit,
    // are over. Linux gives ordinary threads no higher priority, so it runs at the default.
    std::thread(std::move(job)).detach();
}

}  // namespace rx5::detailed
