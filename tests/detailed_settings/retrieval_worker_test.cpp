/*
 * Runs the worker that performs one read: it probes the device, asks for the parameter file,
 * checks the login and writes Setting.txt. Most tests call runRetrieval() directly, so it has
 * finished when the checks begin; the cancellation test uses a thread to step in during a request.
 * Job and worker share the session's board, where the job's ticket names a slot and the reception
 * state tells the page how the read ended. A worker must give back its own slot and must leave a
 * slot with another key alone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "settings_utility/detailed_settings/retrieval_worker.h"
#include "tests/detailed_settings/session_fixture.h"

namespace rx5::test {
namespace {

using namespace detailed;

// Both stop before the HTTP version, the form in which requestLines() reports what was sent.
constexpr const char* kProbe = "GET /B/vyxparam_c.txt";
constexpr const char* kRead = "GET /B/vyxparamRX5.txt";

class RetrievalWorkerTest : public SessionFixture {
protected:
    // The login equals the one in deviceValues(), so a read passes the login check unless a case
    // changes the file's login.
    RetrievalWorkerTest() {
        m_session.recipient = {"192.168.1.20", "admin", "secret", 8080, false};
    }

    std::shared_ptr<ExchangeBoard> m_board = m_session.board;
};

TEST_F(RetrievalWorkerTest, OutcomesOfARead) {
    const std::string deviceFile = parameterText(deviceValues());
    // A single capital letter is enough to refuse the login: the comparison is exact.
    const std::string withOtherLogin = [] {
        auto values = deviceValues();
        values[kLoginId] = "Admin";
        return parameterText(values);
    }();
    struct Case {
        const char* name;
        FakeHttp::Answer probe;
        FakeHttp::Answer read;
        std::vector<std::string> requests;
        std::vector<std::string> messages;
        std::int32_t state;
        std::string settingTxt;
    };
    // The probe works in reverse: a served file means that the device is still processing earlier
    // changes, so the read stops as busy. Code -7, a response error, is the normal way on to the
    // parameter request.
    const FakeHttp::Answer served{0, okResponse("busy")};
    const FakeHttp::Answer missing{-7, {}};
    const FakeHttp::Answer parameters{0, okResponse("# RX-5\r\n" + deviceFile)};
    // After the probe, -7 and -1 lead on to the second request, while 0 and -3 end the read there.
    // The checks of the file then run in order: login lines present, login equal, parameters
    // complete; the last case passes both login checks and fails on ip_addr_self. An unknown code
    // has a space before its bracket in the message, a known one has none.
    const Case cases[] = {
        {"read", missing, parameters, {kProbe, kRead}, {}, kReceptionReceived, deviceFile},
        {"probe served",
         served,
         parameters,
         {kProbe},
         {"The last changes are not finished processing. Please try again after 20 seconds."},
         kReceptionBusy,
         "old"},
        {"nothing listening: the parameter file is never asked for",
         {-3, {}},
         parameters,
         {kProbe},
         {"Network Details : Communication Error(Connection Error)"},
         kReceptionFailed,
         "old"},
        {"refused argument",
         {-1, {}},
         {-1, {}},
         {kProbe, kRead},
         {"Network Details : Communication Error(Network Parameter Error)"},
         kReceptionFailed,
         "old"},
        {"a code the table lacks",
         missing,
         {-8, {}},
         {kProbe, kRead},
         {"Network Details : Communication Error (Return Value Unknown)"},
         kReceptionFailed,
         "old"},
        {"no login in the file",
         missing,
         {0, okResponse("ip_addr_self=1.2.3.4\r\n")},
         {kProbe, kRead},
         {"Login ID Check Error"},
         kReceptionFailed,
         "old"},
        {"login differs in letter case",
         missing,
         {0, okResponse(withOtherLogin)},
         {kProbe, kRead},
         {"Login ID, Password is Invalid."},
         kReceptionFailed,
         "old"},
        {"no parameter text",
         missing,
         {0, okResponse("login_id=admin\r\nlogin_passwd=secret\r\n")},
         {kProbe, kRead},
         {"Data Reception Error(ip_addr_self)"},
         kReceptionFailed,
         "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_http.reset();
        m_prompter->clear();
        m_folder.write("Setting.txt", "old");
        // Without this the outcome of the previous case would still be on the board and could hide
        // a worker that sets no state.
        m_board->receptionState = kReceptionIdle;
        m_http.answer(kProbe, c.probe);
        m_http.answer(kRead, c.read);
        const WorkerJob read = takeJob();
        runRetrieval(read);
        EXPECT_EQ(m_http.requestLines(), c.requests);
        EXPECT_EQ(m_prompter->texts(), c.messages);
        // The worker's own messages are warnings. A successful read shows nothing here, since
        // "Reception Successful" comes from the page.
        for (const auto& shown : m_prompter->shown()) {
            EXPECT_EQ(shown.icon, PromptIcon::Warning);
        }
        EXPECT_EQ(m_board->receptionState.load(), c.state);
        EXPECT_EQ(m_folder.read("Setting.txt"), c.settingTxt);
        // The slot is free again after success, busy and failure alike; otherwise repeated reads
        // would use up the table.
        EXPECT_FALSE(m_board->table.holds(read.ticket));
    }
}

TEST_F(RetrievalWorkerTest, RequestsGoToTheRecipientWithTheCommunicationTime) {
    // No answer is set for the probe: the fixture's own lets the read go on to the second request.
    m_http.answer(kRead, {0, okResponse(parameterText(deviceValues()))});
    runRetrieval(takeJob());
    const auto calls = m_http.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].request, probeRequest());
    EXPECT_EQ(calls[1].request, parameterRequest());
    for (const auto& call : calls) {
        EXPECT_EQ(call.host, "192.168.1.20");
        EXPECT_EQ(call.port, 8080);
        EXPECT_EQ(call.timeout, 5);
    }
}

TEST_F(RetrievalWorkerTest, AReceptionFileThatCannotBeWrittenFailsTheRead) {
    m_http.answer(kRead, {0, okResponse(parameterText(deviceValues()))});
    // A directory of that name keeps the file from being created, so a read that went well up to
    // this point still ends as failed.
    std::filesystem::create_directory(m_folder.file("Setting.txt"));
    runRetrieval(takeJob());
    EXPECT_EQ(m_prompter->texts(), std::vector<std::string>{"Failure to Create Reception File"});
    EXPECT_EQ(m_board->receptionState.load(), kReceptionFailed);
}

TEST_F(RetrievalWorkerTest, ACancelledWorkerStaysSilentAndWritesNothing) {
    struct Case {
        const char* name;
        FakeHttp::Answer read;
    };
    const Case cases[] = {
        {"read fails", {-7, {}}},
        {"read succeeds", {0, okResponse(parameterText(deviceValues()))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_http.reset();
        m_prompter->clear();
        m_folder.write("Setting.txt", "old");
        // Stands for what the page sets when it cancels. The worker must leave it as it is,
        // whether its request succeeds or fails.
        m_board->receptionState = kReceptionCancelled;
        m_http.answer(kRead, c.read);
        m_http.hold(kRead);
        const WorkerJob read = takeJob();
        std::thread worker([&read] { runRetrieval(read); });
        // Both requests have arrived, so the worker is past its check at the start and is held in
        // the second one. The cancel has to come before the release, or the worker could finish
        // normally first.
        ASSERT_TRUE(m_http.waitForCalls(2));
        m_board->table.cancel(read.ticket);
        m_http.release();
        worker.join();
        EXPECT_TRUE(m_prompter->texts().empty());
        EXPECT_EQ(m_folder.read("Setting.txt"), "old");
        EXPECT_EQ(m_board->receptionState.load(), kReceptionCancelled);
        // Cancelling does not free the slot; the worker does that itself once its request has
        // returned.
        EXPECT_FALSE(m_board->table.holds(read.ticket));
    }
}

TEST_F(RetrievalWorkerTest, AWorkerWithoutItsSlot) {
    // Cancelled before it began: it frees its slot and says nothing.
    WorkerJob cancelled = takeJob();
    m_board->table.cancel(cancelled.ticket);
    runRetrieval(cancelled);
    EXPECT_TRUE(m_http.calls().empty());
    EXPECT_TRUE(m_prompter->texts().empty());
    EXPECT_FALSE(m_board->table.holds(cancelled.ticket));

    // Its slot was taken from it: it cannot run.
    WorkerJob orphan = takeJob();
    // The slot still has key 1700000000, so a ticket with key 42 no longer matches it. The worker
    // reports an error but touches neither the reception state nor the slot, which now counts as
    // someone else's.
    orphan.ticket.key = 42;
    runRetrieval(orphan);
    EXPECT_TRUE(m_http.calls().empty());
    EXPECT_EQ(m_prompter->texts(),
              std::vector<std::string>{"Communication Memory Error - Re-start this application."});
    EXPECT_EQ(m_board->receptionState.load(), kReceptionIdle);
    EXPECT_EQ(m_board->table.slot(orphan.ticket.index).key.load(), 1700000000);
}

}  // namespace
}  // namespace rx5::test
