/*
 * Runs the worker that sends settings or a restart to a device, against scripted HTTP answers.
 * Each run first reads the device's parameters and compares their login with the recipient's;
 * after a match it posts either the send file's contents or the restart command. The tests look at
 * the requests made, the messages shown, the exchange state on the board and whether the slot was
 * given back. All but the cancel test run the worker on the test's own thread, so its results can
 * be read as soon as it returns.
 */
#include <gtest/gtest.h>

#include <thread>

#include "settings_utility/detailed_settings/transmission_worker.h"
#include "tests/detailed_settings/session_fixture.h"

namespace rx5::test {
namespace {

using namespace detailed;

// These texts serve both as keys for the scripted answers and as the expected entries of
// requestLines(), so they leave out the HTTP version.
constexpr const char* kRead = "GET /B/vyxparamRX5.txt";
constexpr const char* kNetSet = "POST /Setting/NetSet.wcr";
constexpr const char* kReboot = "POST /Setting/EvReboot.wcr";

class TransmissionWorkerTest : public SessionFixture {
protected:
    // The login must equal the one in deviceValues(), because the worker compares the two before
    // it posts. The base fixture is already built here, so the session and folder can be used.
    TransmissionWorkerTest() {
        m_session.recipient = {"192.168.1.20", "admin", "secret", 8080, false};
        writeSendFile();
    }

    void writeSendFile() {
        // The time difference is already encoded and a blank line stands in the middle;
        // RequestsByteForByte shows what becomes of both in the request.
        m_folder.write("Setting_o.txt",
                       "ip_addr_self=10.0.0.7\r\nfoo=1\r\n\r\ntime_diff=%2b0900\r\n");
    }

    std::shared_ptr<ExchangeBoard> m_board = m_session.board;
};

TEST_F(TransmissionWorkerTest, OutcomesOfASendAndARestart) {
    const FakeHttp::Answer device{0, okResponse(parameterText(deviceValues()))};
    const FakeHttp::Answer posted{0, "HTTP/1.1 200 OK\r\n\r\nanything"};
    // The 45 bytes begin with the recipient's whole login, "admin", so a comparison that stopped
    // after five bytes would wrongly accept the device.
    const std::string longLogin = "admin" + std::string(40, 'x');
    // proof answers the parameter read and post answers whichever POST follows. The list of
    // requests shows how far the worker got.
    struct Case {
        const char* name;
        TransmissionKind kind;
        FakeHttp::Answer proof;
        FakeHttp::Answer post;
        std::vector<std::string> requests;
        std::vector<std::string> messages;
        std::int32_t state;
        bool removeSendFile = false;
    };
    // Rows that fail at the login proof or at the send file expect the read alone, which shows
    // that nothing was posted. A restart needs the proof as well. The code -8 has no text of its
    // own and is reported as unknown.
    const Case cases[] = {
        {"settings sent",
         TransmissionKind::Settings,
         device,
         posted,
         {kRead, kNetSet},
         {},
         kExchangeSettingsSent},
        {"restart sent",
         TransmissionKind::Restart,
         device,
         posted,
         {kRead, kReboot},
         {},
         kExchangeRestartSent},
        {"device switched off",
         TransmissionKind::Settings,
         {-3, {}},
         posted,
         {kRead},
         {"Network Settings - Communication Error(Connection Error)"},
         kExchangeFailed},
        {"a code the table lacks",
         TransmissionKind::Restart,
         {-8, {}},
         posted,
         {kRead},
         {"Network Settings - Communication Error(Return Value Unknown)"},
         kExchangeFailed},
        {"no login in the file",
         TransmissionKind::Settings,
         {0, okResponse("ip_addr_self=1.2.3.4\r\nlogin_id=admin\r\n")},
         posted,
         {kRead},
         {"Login ID Check Error"},
         kExchangeFailed},
        {"login differs in letter case",
         TransmissionKind::Settings,
         {0, okResponse("login_id=Admin\r\nlogin_passwd=secret\r\n")},
         posted,
         {kRead},
         {"Login ID, Password is Invalid"},
         kExchangeFailed},
        {"a device login of 45 bytes is compared whole",
         TransmissionKind::Restart,
         {0, okResponse("login_id=" + longLogin + "\r\nlogin_passwd=secret\r\n")},
         posted,
         {kRead},
         {"Login ID, Password is Invalid"},
         kExchangeFailed},
        {"send file gone",
         TransmissionKind::Settings,
         device,
         posted,
         {kRead},
         {"Setting Value Sending File Error"},
         kExchangeFailed,
         true},
        {"settings POST answered 404",
         TransmissionKind::Settings,
         device,
         {-7, {}},
         {kRead, kNetSet},
         {"Network Setting - Sending Error(Response Error)"},
         kExchangeFailed},
        {"restart POST fails",
         TransmissionKind::Restart,
         device,
         {-4, {}},
         {kRead, kReboot},
         {"Re-Start - Communication Error(Sending Error)"},
         kExchangeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so requests, messages and state are cleared first, and the
        // send file is written again because an earlier row may have removed it.
        m_http.reset();
        m_prompter->clear();
        m_board->exchangeState = kExchangeRunning;
        writeSendFile();
        if (c.removeSendFile) {
            std::filesystem::remove(m_folder.file("Setting_o.txt"));
        }
        m_http.answer(kRead, c.proof);
        // Both POST addresses get the same answer, so a POST to the wrong one would go through and
        // show up in the request list.
        m_http.answer(kNetSet, c.post);
        m_http.answer(kReboot, c.post);
        const WorkerJob exchange = takeJob();
        runTransmission(exchange, c.kind);
        EXPECT_EQ(m_http.requestLines(), c.requests);
        EXPECT_EQ(m_prompter->texts(), c.messages);
        EXPECT_EQ(m_board->exchangeState.load(), c.state);
        // The worker must give its slot back after failures too, not just after a successful send.
        EXPECT_FALSE(m_board->table.holds(exchange.ticket));
    }
}

TEST_F(TransmissionWorkerTest, RequestsByteForByte) {
    m_http.answer(kRead, {0, okResponse(parameterText(deviceValues()))});
    m_http.answer(kNetSet, {0, "HTTP/1.1 200 OK\r\n\r\n"});
    m_http.answer(kReboot, {0, "HTTP/1.1 200 OK\r\n\r\n"});
    runTransmission(takeJob(), TransmissionKind::Settings);
    // The second run proves the login again instead of relying on the first, which makes four
    // calls: read and settings POST, then read and restart POST.
    runTransmission(takeJob(), TransmissionKind::Restart);
    const auto calls = m_http.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].request, parameterRequest());
    // The login comes first, then the send file's lines joined by "&". The blank line leaves "&&",
    // the final line end adds nothing, and %2b is passed on without being encoded a second time.
    const std::string body = "ID=admin&PW=secret&ip_addr_self=10.0.0.7&foo=1&&time_diff=%2b0900";
    EXPECT_EQ(
        calls[1].request,
        "POST /Setting/NetSet.wcr  HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\n" + body + "\r\n\r\n");
    // The length counts "ID=admin" (8), "&" (1) and "PW=secret" (9), which gives 18; the CR LF
    // pair after the body is not included.
    EXPECT_EQ(
        calls[3].request,
        "POST /Setting/EvReboot.wcr  HTTP/1.1\r\nContent-Length: 18\r\n"
        "Connection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\nID=admin&PW=secret\r\n\r\n");
    for (const auto& call : calls) {
        EXPECT_EQ(call.host, "192.168.1.20");
        EXPECT_EQ(call.port, 8080);
        // This is the 5 in the fixture's m_settings, so the preference reaches the reads as well
        // as the POSTs.
        EXPECT_EQ(call.timeout, 5);
    }
}

TEST_F(TransmissionWorkerTest, ARequestTooLargeIsNeverSent) {
    // Five lines of 2046 bytes: the request would be over 10240 bytes.
    std::string sendFile;
    // The key with its "=" takes 17 bytes and the value 2029, so a line has 2046. Five lines with
    // four "&" make 10234, and "ID=admin&PW=secret&" adds 19, so the body alone comes to 10253
    // bytes.
    for (int i = 0; i < 5; ++i) {
        sendFile += "smtp_server_name=" + std::string(2029, 's') + "\r\n";
    }
    m_folder.write("Setting_o.txt", sendFile);
    m_http.answer(kRead, {0, okResponse(parameterText(deviceValues()))});
    runTransmission(takeJob(), TransmissionKind::Settings);
    // The login proof still goes out; the size stops the exchange at the POST, with one message to
    // the user.
    EXPECT_EQ(m_http.requestLines(), std::vector<std::string>{kRead});
    const auto messages = m_prompter->texts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("too large"), std::string::npos) << messages[0];
    EXPECT_EQ(m_board->exchangeState.load(), kExchangeFailed);
}

// "Cancel" pressed while a request waits for the device: whatever the device answers then, the
// user hears nothing more, nothing is posted after the press, and the slot is given back.
TEST_F(TransmissionWorkerTest, CancelWhileARequestWaits) {
    const FakeHttp::Answer device{0, okResponse(parameterText(deviceValues()))};
    const FakeHttp::Answer connectionError{-3, {}};
    struct Case {
        const char* name;
        TransmissionKind kind;
        FakeHttp::Answer proof;
        FakeHttp::Answer post;
        const char* held;  // the request the press comes during
        std::vector<std::string> requests;
    };
    // The first row matters most: the proof passes, so without a look at the cancelled slot the
    // worker would go on to post. The others return an error that would normally bring up a
    // message.
    const Case cases[] = {
        {"during a login proof that passes",
         TransmissionKind::Settings,
         device,
         device,
         kRead,
         {kRead}},
        {"during a login proof that fails",
         TransmissionKind::Restart,
         connectionError,
         device,
         kRead,
         {kRead}},
        {"during a settings POST that fails",
         TransmissionKind::Settings,
         device,
         connectionError,
         kNetSet,
         {kRead, kNetSet}},
        {"during a restart POST that fails",
         TransmissionKind::Restart,
         device,
         connectionError,
         kReboot,
         {kRead, kReboot}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_http.reset();
        m_prompter->clear();
        // The state is set before the worker starts, so finding it unchanged after the join shows
        // that the worker wrote neither a success nor a failure over it.
        m_board->exchangeState = kExchangeCancelled;
        m_http.answer(kRead, c.proof);
        m_http.answer(kNetSet, c.post);
        m_http.answer(kReboot, c.post);
        // The hold has to be in place before the thread starts, or the request could be answered
        // before the cancel.
        m_http.hold(c.held);
        const WorkerJob exchange = takeJob();
        std::thread worker([&exchange, &c] { runTransmission(exchange, c.kind); });
        // The held request is the last one expected. For a POST row the count is 2: the read goes
        // through, then the POST waits.
        ASSERT_TRUE(m_http.waitForCalls(c.requests.size()));
        // Cancelling before the release ensures that the answer arrives at a slot that is already
        // cancelled.
        m_board->table.cancel(exchange.ticket);
        m_http.release();
        // The join comes before the checks, so that a late message or request would still be seen.
        worker.join();
        EXPECT_EQ(m_http.requestLines(), c.requests);
        EXPECT_TRUE(m_prompter->texts().empty());
        EXPECT_EQ(m_board->exchangeState.load(), kExchangeCancelled);
        EXPECT_FALSE(m_board->table.holds(exchange.ticket));
    }
}

}  // namespace
}  // namespace rx5::test
