/*
 * Builds the session the worker tests share: fakeServices fills the service bundle from the
 * fixture's fakes, the constructor makes the session from it, and takeJob claims a slot for one
 * worker. The clock and settings callbacks refer back to fixture members, so a test changes what
 * the session sees by assigning to them.
 */
#include "tests/detailed_settings/session_fixture.h"

namespace rx5::test {
namespace {

detailed::DetailedServices fakeServices(const DataFolder& folder, const FakeHttp& http,
                                        std::shared_ptr<LockedPrompter> prompter,
                                        const std::int64_t& now,
                                        const detailed::ExchangeSettings& settings) {
    detailed::DetailedServices services;
    services.dataFolder = folder.path();
    services.http = http.call();
    services.prompter = std::move(prompter);
    // Read on the test's own thread only: workers get copies when they start.
    services.clock = [&now] { return now; };
    // Each call copies the settings through a reference, so they have to outlive the session; the
    // fixture declares them before m_session, which is therefore destroyed first.
    services.settings = [&settings] { return settings; };
    return services;
}

}  // namespace

SessionFixture::SessionFixture()
    : m_session(fakeServices(m_folder, m_http, m_prompter, m_now, m_settings)) {}

detailed::WorkerJob SessionFixture::takeJob() {
    const auto ticket = m_session.board->table.take(static_cast<std::int32_t>(m_now));
    EXPECT_TRUE(ticket.has_value());
    // A failed take is recorded above and then continues with a default ticket, where value()
    // would throw.
    return detailed::WorkerJob::of(m_session, ticket.value_or(detailed::SlotTicket{}));
}

}  // namespace rx5::test
