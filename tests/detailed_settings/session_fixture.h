#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "settings_utility/detailed_settings/detailed_session.h"
#include "settings_utility/detailed_settings/worker_job.h"
#include "tests/detailed_settings/data_folder.h"
#include "tests/detailed_settings/fake_device.h"

namespace rx5::test {

// A detailed settings session wired to fakes: a private data folder, a scripted HTTP call, a
// prompter that workers may call, a clock and preferences the test sets. Workers run on
// threads of their own, as in the program.
class SessionFixture : public ::testing::Test {
protected:
    SessionFixture();

    // The job of a worker in a newly taken slot, as a window would start it.
    detailed::WorkerJob takeJob();

    DataFolder m_folder;
    FakeHttp m_http;
    std::shared_ptr<LockedPrompter> m_prompter = std::make_shared<LockedPrompter>();
    std::int64_t m_now = 1700000000;
    detailed::ExchangeSettings m_settings{5, true};
    detailed::DetailedSession m_session;
};

}  // namespace rx5::test
