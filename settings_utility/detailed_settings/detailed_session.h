#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "common/prompter.h"
#include "settings_utility/detailed_settings/device_requests.h"
#include "settings_utility/detailed_settings/exchange_table.h"

// What the detailed settings page, its editor and their workers are given by the program, and
// what they share for the program run.
namespace rx5::detailed {

// The shell's preferences as the exchanges read them, at the moment of each use.
struct ExchangeSettings {
    int communicationTime = 3;  // seconds: the time limit of every device exchange
    bool loginHistory = true;   // whether the login and settings histories are kept
};

// Runs a worker's job; the windows start each job on a detached thread of its own.
using WorkerLauncher = std::function<void(std::function<void()> job)>;
void launchDetached(std::function<void()> job);

struct DetailedServices {
    std::filesystem::path dataFolder;  // where Setting.txt and the other files live
    HttpCall http;
    // Called from workers too; a worker keeps it alive until its last message is closed.
    std::shared_ptr<Prompter> prompter;
    std::function<std::int64_t()> clock;  // seconds since 1970
    std::function<ExchangeSettings()> settings;
    WorkerLauncher launchWorker = launchDetached;
};

// The program-wide data of the detailed settings: the device being read and written and the
// exchange table with the windows' result states. Used on the user-interface thread; workers
// get copies of what they read and share only the board.
struct DetailedSession {
    explicit DetailedSession(DetailedServices services) : services(std::move(services)) {}

    DetailedServices services;
    Recipient recipient;
    std::shared_ptr<ExchangeBoard> board = std::make_shared<ExchangeBoard>();
};

}  // namespace rx5::detailed
