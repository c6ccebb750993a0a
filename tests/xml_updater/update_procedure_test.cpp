/*
 * Runs the whole update procedure against one fake object and compares the ordered trace it leaves
 * with the expected one. The procedure's calls come back into the fake, which checks and answers
 * commands, records texts and moves a simulated clock, so minutes of waiting take no real time.
 * Faults replace single replies by command and occurrence, so a test can break one step and see
 * which later steps still run. A fake serves one run, as its trace, counters and times are not
 * reset.
 */
#include "xml_updater/update_procedure.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

namespace rx5::xmlupdate {
namespace {

using namespace std::chrono_literals;
using Trace = std::vector<std::string>;

// What the simulated device does with one command.
struct Reply {
    int result = 0;  // of VyxHttpClient_Com
    std::string text;
    // Simulated time the command takes. It is spent before the result is handed back, so timer
    // ticks can fall inside a slow command.
    std::chrono::milliseconds takes{0};
};

// A reply that arrived: result 0, no time taken, and fixed headers in front, so the device code
// and the marker have to be found behind them.
Reply answer(const std::string& body) {
    return {0, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + body, 0ms};
}
// No CR LF follows, so a negative digit stays within the 12 characters ParseRetCode accepts:
// marker(-3) has 11.
Reply marker(int value) {
    return answer("RX5_Ret(" + std::to_string(value) + ")");
}
// A call that failed in the library. The empty text does not reach the reply buffer, because http
// returns on a nonzero result before it copies.
Reply failed(int httpResult, std::chrono::milliseconds takes = 0ms) {
    return {httpResult, "", takes};
}

// The commands by the bodies a device receives for the login admin / secret.
const std::map<std::string, std::string>& commandNames() {
    // Bodies are matched whole, so a wrong field, order or login finds no name here.
    static const std::map<std::string, std::string> names{
        {"ID=admin&PW=secret&MODE=4&ACT=&CODE=&DATA=", "inquiry"},
        {"ID=admin&PW=secret&MODE=2&ACT=21&CODE=svr_ftp_port&DATA=21", "ftp on"},
        {"ID=admin&PW=secret&MODE=2&ACT=21&CODE=user9&DATA=UPDATE", "mark"},
        {"ID=admin&PW=secret&MODE=3&ACT=1&CODE=&DATA=", "restart"},
        {"ID=admin&PW=secret&MODE=1&ACT=1&CODE=&DATA=", "mode 1"},
        {"ID=admin&PW=secret&MODE=2&ACT=21&CODE=svr_ftp_port&DATA=0", "ftp off"},
        {"ID=admin&PW=secret&MODE=2&ACT=21&CODE=user9&DATA=RX5M", "code back"},
        {"\r\n", "poll"},
    };
    return names;
}

// A command that does not go as usual: the occurrence of the command (from 1) and what happens
// instead. Polls count from each restart; restart says after which one (1 or 2).
struct Fault {
    std::string command;
    int occurrence;
    Reply reply;
    // Compared for polls only; other commands count over the whole run and their 0 is not looked
    // at. A poll fault needs 1 or 2 here to match.
    int restart = 0;
};

// Every poll after the restart goes this way: the device does not come back.
std::vector<Fault> awayAfterRestart(int restart, const Reply& reply) {
    std::vector<Fault> faults;
    // Sixty is the most polls one wait makes. With fewer faults a later poll would get the default
    // reply, which is an answer from the third poll on.
    for (int poll = 1; poll <= 60; ++poll) {
        faults.push_back({"poll", poll, reply, restart});
    }
    return faults;
}

// Window, prompter, device and clock of one update, all recording into one trace. Time passes
// only when the procedure waits or a command takes time; the status timer ticks on the way.
class FakeUpdate final : public UpdateWindow, public Prompter {
public:
    // Without arguments the device answers as usual and the upload succeeds. The fake FTP call
    // hands uploadResult back unchanged.
    explicit FakeUpdate(std::vector<Fault> faults = {}, int uploadResult = 0)
        : m_faults(std::move(faults)), m_uploadResult(uploadResult) {
        // These values come back in the checks: host and port in http, the login in commandNames,
        // the rest in the upload call. The device code is not set here, yet the expected bodies
        // carry RX5M for it.
        m_inputs.address = "10.1.2.3";
        m_inputs.loginId = "admin";
        m_inputs.password = "secret";
        m_inputs.httpPort = 8080;
        m_inputs.ftpPort = 2121;
        m_inputs.localFile = "/data/update.xml";
        m_inputs.fileName = "update.xml";
    }

    // Runs the whole procedure and gives its trace.
    Trace run() {
        UpdateCalls calls;
        calls.http = [this](const char* host, std::uint16_t port, const char* request,
                            std::uint16_t length, char* reply, std::uint16_t& replyLength,
                            std::uint16_t timeout) {
            // The request is built from pointer and length, so exactly the bytes the procedure
            // counted are checked.
            return http(host, port, std::string(request, length), reply, replyLength, timeout);
        };
        calls.ftpSend = [this](const char* host, const char* user, const char* password,
                               unsigned short port, int binary, const char* local,
                               const char* remote, int passive, int mode) {
            // The arguments are kept as one line, which a test compares at once. No simulated time
            // passes during the upload, and the result does not depend on the arguments.
            m_uploadCall = std::string(host) + " " + user + " " + password + " " +
                           std::to_string(port) + " " + std::to_string(binary) + " " + local + " " +
                           remote + " " + std::to_string(passive) + " " + std::to_string(mode);
            m_trace.push_back("upload");
            return m_uploadResult;
        };
        calls.sleep = [this](std::chrono::milliseconds duration) {
            // Recorded before the clock moves, so the ticks of a wait stand behind it in the
            // trace: wait 5000, then Restarting(1) to Restarting(5).
            m_trace.push_back("wait " + std::to_string(duration.count()));
            advance(duration);
        };
        // The procedure sees whole seconds only: 60.9 seconds after a full second read as 60. The
        // time-out tests rest on this.
        calls.clock = [this] { return std::chrono::floor<std::chrono::seconds>(m_now); };
        UpdateProcedure procedure(m_inputs, *this, *this, calls);
        // advance delivers the ticks through this pointer, so it is set before the run. It is
        // cleared afterwards because the procedure is local to this method.
        m_procedure = &procedure;
        procedure.RunUpdateProcedure();
        m_procedure = nullptr;
        m_uploadOutcome = procedure.UploadResult();
        return m_trace;
    }

    // The trace without waits, timer and counting: commands, texts and messages only.
    static Trace essentials(const Trace& trace) {
        Trace kept;
        // The open parenthesis in the last test matters: it drops counter lines such as status
        // Restarting(3) and keeps status Restarting ...., which marks a step.
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(kept), [](const auto& line) {
            return !line.starts_with("wait ") && !line.starts_with("timer ") &&
                   !line.starts_with("status Restarting(");
        });
        return kept;
    }

    // When the line first happened, counted from the first restart command.
    std::optional<std::chrono::milliseconds> sinceFirstRestart(const std::string& line) const {
        // Only lines that go through record have a time: commands, status texts and boxes. A line
        // that did not happen gives an empty result. For one that did, a restart command must have
        // been sent, or at() throws.
        const auto found = m_times.find(line);
        if (found == m_times.end()) {
            return std::nullopt;
        }
        return found->second - m_times.at("send restart");
    }
    int count(const std::string& traceLine) const {
        return static_cast<int>(std::count(m_trace.begin(), m_trace.end(), traceLine));
    }
    const std::string& uploadCall() const { return m_uploadCall; }
    std::optional<int> uploadOutcome() const { return m_uploadOutcome; }

    // Status lines and boxes keep their time, since the reboot wait test asks when they appeared.
    // For the message line only its place in the order counts.
    void setStatusLine(const std::string& text) override { record("status " + text); }
    void setMessageLine(const std::string& text) override { m_trace.push_back("message " + text); }
    void enableUpdateButton() override { m_trace.push_back("enable"); }
    void startStatusTimer() override {
        // Stopping the timer empties the start time, so a second start without a stop in between
        // fails here. Ticks are then counted from the new start.
        EXPECT_FALSE(m_timerStart) << "timer started twice";
        m_trace.push_back("timer on");
        m_timerStart = m_now;
        m_ticks = 0;
    }
    void stopStatusTimer() override {
        m_trace.push_back("timer off");
        m_timerStart.reset();
    }
    void uploadStarted(const std::string& host) override { m_trace.push_back("progress " + host); }
    void uploadEnded() override { m_trace.push_back("progress off"); }

    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override {
        EXPECT_EQ(buttons, PromptButtons::Ok);
        // The icon goes into the line, box i for information and box! otherwise, so comparing
        // traces also tells a notice from a warning.
        const std::string line =
            (icon == PromptIcon::Information ? "box i " : "box! ") + std::string(text);
        record(line);
        return PromptAnswer::Ok;
    }

private:
    int http(const char* host, std::uint16_t port, const std::string& request, char* reply,
             std::uint16_t& replyLength, std::uint16_t timeout) {
        EXPECT_STREQ(host, "10.1.2.3");
        EXPECT_EQ(port, 8080);
        EXPECT_EQ(timeout, 20);
        EXPECT_EQ(replyLength, 0);
        // The buffer must be zeroed and the length 0 for every command. Otherwise a reply left
        // from the command before could be taken for the new one when a call fails.
        EXPECT_TRUE(std::all_of(reply, reply + 10240, [](char c) { return c == 0; }));

        // The first blank line ends the headers. The body of a poll is itself CR LF, so a search
        // from the end would find a later match and lose the body.
        const std::string::size_type bodyAt = request.find("\r\n\r\n") + 4;
        const std::string body = request.substr(bodyAt);
        EXPECT_EQ(request.substr(0, bodyAt),
                  "POST /system.wcr  HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\n");
        const auto named = commandNames().find(body);
        // An unknown body does not stop the run: it is recorded behind a question mark and gets
        // the usual marker, and the comparison of the traces then fails with the body in view.
        const std::string command = named == commandNames().end() ? "? " + body : named->second;
        record("send " + command);

        // Polls have their own counter, which starts over at a restart command, even one that is
        // lost or refused. The second restart command has occurrence 2, and the poll after it is
        // number 1 again.
        const int occurrence = command == "poll" ? ++m_pollsSinceRestart : ++m_occurrences[command];
        if (command == "restart") {
            m_pollsSinceRestart = 0;
        }
        Reply outcome = defaultReply(command, occurrence);
        // A later fault for the same command and occurrence replaces an earlier one. The number of
        // restart commands sent so far tells which reboot wait a poll belongs to.
        for (const auto& fault : m_faults) {
            if (fault.command == command && fault.occurrence == occurrence &&
                (command != "poll" || fault.restart == m_occurrences["restart"])) {
                outcome = fault.reply;
            }
        }
        // Time passes before the result is looked at, so a failed call costs its duration too, as
        // with a silent device at 20 seconds a poll.
        advance(outcome.takes);
        if (outcome.result != 0) {
            return outcome.result;
        }
        // The last of the 10240 bytes stays zero as the terminator, so a longer text is cut to
        // 10239. memcpy also copies a zero byte inside the text, and the length counts what stands
        // behind it.
        const std::size_t length = std::min<std::size_t>(outcome.text.size(), 10239);
        std::memcpy(reply, outcome.text.data(), length);
        replyLength = static_cast<std::uint16_t>(length);
        return 0;
    }

    // A device that answers every command and is back at the third poll after a restart.
    static Reply defaultReply(const std::string& command, int occurrence) {
        // The inquiry is the one command whose usual reply carries the device code as well as the
        // marker.
        if (command == "inquiry") {
            return answer("RX5M\r\nRX5_Ret(0)\r\n");
        }
        // Polls 1 and 2 are refused at once, so a normal reboot wait has three polls.
        if (command == "poll" && occurrence < 3) {
            return failed(-3);
        }
        return answer("RX5_Ret(0)\r\n");
    }

    // Keeps the line and the time it first happened.
    void record(const std::string& line) {
        m_trace.push_back(line);
        // emplace leaves an existing entry alone, so a repeated line keeps its first time. The
        // entry for send restart therefore stays that of the first restart, which
        // sinceFirstRestart counts from.
        m_times.emplace(line, m_now);
    }

    // Ticks lie on the full seconds after the timer start, whatever the size of the steps, and one
    // that falls exactly on the end belongs to this step. After a first poll of 60.9 seconds the
    // next tick comes 0.1 seconds into the following wait.
    void advance(std::chrono::milliseconds duration) {
        const auto end = m_now + duration;
        // The timer is looked at again on each round, so a tick that stops it also ends the
        // ticking.
        while (m_timerStart && *m_timerStart + (m_ticks + 1) * 1s <= end) {
            ++m_ticks;
            // The clock stands on the tick while it is handled, so a status line written there
            // gets the time of the tick, not that of the end of the step.
            m_now = *m_timerStart + m_ticks * 1s;
            m_procedure->StatusTimerTick();
        }
        m_now = end;
    }

    UpdateInputs m_inputs;
    std::vector<Fault> m_faults;
    int m_uploadResult;
    UpdateProcedure* m_procedure = nullptr;
    Trace m_trace;
    std::map<std::string, std::chrono::milliseconds> m_times;
    std::map<std::string, int> m_occurrences;
    int m_pollsSinceRestart = 0;
    // Begins on a full second, so rounding down in the clock call drops only the fractions that
    // commands add.
    std::chrono::milliseconds m_now{1'700'000'000'000};
    // Empty while the timer is off; advance then moves the clock without ticks.
    std::optional<std::chrono::milliseconds> m_timerStart;
    int m_ticks = 0;
    std::string m_uploadCall;
    std::optional<int> m_uploadOutcome;
};

// The first operand is taken by value, so a chain of additions grows a copy and the named pieces
// stay unchanged for the next case.
Trace operator+(Trace first, const Trace& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The trace is compared in full here, with waits and timer lines, while the failure tests drop
// these.
TEST(UpdateProcedure, SuccessRunsEveryStepInOrder) {
    FakeUpdate update;
    const Trace ticksOneToFive = {"status Restarting(1)", "status Restarting(2)",
                                  "status Restarting(3)", "status Restarting(4)",
                                  "status Restarting(5)"};
    // The device is back at the third poll; the counter starts again at the second restart.
    const Trace rebootWait = Trace{"timer on", "wait 5000"} + ticksOneToFive +
                             Trace{"send poll", "wait 1000", "status Restarting(6)",
                                   "send poll", "wait 1000", "status Restarting(7)",
                                   "send poll", "timer off"};
    // Commands are followed by a wait of 1000, except the restart, which leads into the reboot
    // wait: 5000 first, then 1000 between polls. The step numbers go from 4 to 6 without a 5.
    const Trace expected =
        Trace{"status Processing(0)",   "send inquiry", "wait 1000",
              "status Processing(1)",   "send ftp on",  "wait 1000",
              "status Processing(2)",   "send mark",    "wait 1000",
              "status Restarting ....", "send restart"} +
        rebootWait +
        Trace{"status Processing(3)",
              "send mode 1",
              "wait 1000",
              "status Processing(4)",
              "progress 10.1.2.3",
              "upload",
              "progress off",
              "status Processing(6)",
              "send ftp off",
              "wait 1000",
              "status Processing(7)",
              "send code back",
              "wait 1000",
              "status Restarting ....",
              "send restart"} +
        rebootWait +
        Trace{"message ", "status Update completed.", "box i Update completed.", "enable"};
    EXPECT_EQ(update.run(), expected);
    // Active mode, ASCII type, no conversion, into the device's C:\www\.
    EXPECT_EQ(update.uploadCall(),
              "10.1.2.3 admin secret 2121 0 /data/update.xml C:\\www\\update.xml 0 0");
    EXPECT_EQ(update.uploadOutcome(), 0);
}

// Every way an update can go wrong, by the command that fails, and what the user sees.
TEST(UpdateProcedure, FailuresShowTheirTextsAndFinishOnceMarked) {
    const std::string kError = "An error occurred during the updating process.";
    // The order differs from that in end: a failing step shows its box and enables the button
    // before it writes the lines, while the closing texts are written first and the button is
    // enabled last.
    const auto reported = [](const std::string& text) {
        return Trace{"box! " + text, "enable", "status " + text, "message "};
    };
    const auto end = [](const std::string& status, const std::string& box) {
        return Trace{"message ", "status " + status, box, "enable"};
    };
    const Trace polls = {"send poll", "send poll", "send poll"};
    const Trace check = {"status Processing(0)", "send inquiry"};
    // The prefixes build on each other up to the step that fails. A failure before the mark
    // command goes straight to the closing texts. From that command on, even if it is refused
    // itself, the finishing steps follow.
    const Trace toMark =
        check + Trace{"status Processing(1)", "send ftp on", "status Processing(2)", "send mark"};
    const Trace toRestart = toMark + Trace{"status Restarting ....", "send restart"};
    const Trace toMode1 = toRestart + polls + Trace{"status Processing(3)", "send mode 1"};
    // The progress is shown while the file goes, and gone before any message about it.
    const Trace toUpload =
        toMode1 + Trace{"status Processing(4)", "progress 10.1.2.3", "upload", "progress off"};
    // The steps that undo the preparation: FTP port off, device code back, restart. They are the
    // same after a success and after a failure from the mark on.
    const Trace finishToRestart = {"status Processing(6)",   "send ftp off",
                                   "status Processing(7)",   "send code back",
                                   "status Restarting ....", "send restart"};
    // The finishing steps go well here, yet the run ends with the error text because a step before
    // them failed.
    const Trace finishError = finishToRestart + polls + end(kError, "box! " + kError);
    const Trace success =
        toUpload + finishToRestart + polls + end("Update completed.", "box i Update completed.");
    // A failure in the check has its own closing text; only the inquiry has been sent by then.
    const Trace updateFailure = end("Update Failure.", "box! Update Failure.");

    struct Case {
        const char* name;
        std::vector<Fault> faults;
        // A result other than 0 adds a box after the upload but changes neither the later steps
        // nor the closing text.
        int uploadResult;
        Trace expected;
    };
    // A return value is judged by the command: -5 passes the inquiry but stops ftp on, and -1
    // passes mode 1. The inquiry also accepts UPDATE, the value the mark command stores, in place
    // of RX5M. In the zero byte case the text has 36 bytes, 11 of them the marker; read past the
    // zero byte it would exceed 12 characters and give -10, which is an error.
    const Case cases[] = {
        {"check: connection refused",
         {{"inquiry", 1, failed(-3)}},
         0,
         check + reported("Communication Error(Connection Error)") + updateFailure},
        {"check: login ID refused",
         {{"inquiry", 1, answer("RX5M RX5_Ret(-2)")}},
         0,
         check + reported("Login ID Error!!") + updateFailure},
        {"check: password refused",
         {{"inquiry", 1, answer("RX5M RX5_Ret(-3)")}},
         0,
         check + reported("Login Password Error!!") + updateFailure},
        {"check: parameters unreadable",
         {{"inquiry", 1, answer("RX5M RX5_Ret(-4)")}},
         0,
         check + reported("Script Error!!(getvyxparam)") + updateFailure},
        {"check: another device",
         {{"inquiry", 1, answer("RX4M\r\nRX5_Ret(0)\r\n")}},
         0,
         check + reported("Device Code Error.") + updateFailure},
        {"check: code in lower case",
         {{"inquiry", 1, answer("rx5m update RX5_Ret(0)")}},
         0,
         check + reported("Device Code Error.") + updateFailure},
        {"check: marked by an earlier update", {{"inquiry", 1, answer("UPDATE\r\n")}}, 0, success},
        {"check: settings not written", {{"inquiry", 1, answer("RX5M RX5_Ret(-5)")}}, 0, success},
        {"ftp on: password refused",
         {{"ftp on", 1, marker(-3)}},
         0,
         check + Trace{"status Processing(1)", "send ftp on"} + reported("Login Password Error!!") +
             end(kError, "box! " + kError)},
        {"ftp on: settings not written",
         {{"ftp on", 1, marker(-5)}},
         0,
         check + Trace{"status Processing(1)", "send ftp on"} +
             reported("Script Error!!(setvyxparam)") + end(kError, "box! " + kError)},
        {"ftp on: marker with a long tail",
         {{"ftp on", 1, answer("RX5_Ret(-2)\r\n")}},
         0,
         check + Trace{"status Processing(1)", "send ftp on"} + reported("Script Returns Error!!") +
             end(kError, "box! " + kError)},
        {"ftp on: unknown library result",
         {{"ftp on", 1, failed(-9)}},
         0,
         check + Trace{"status Processing(1)", "send ftp on"} +
             reported("Communication Error(Return Value Unknown)") + end(kError, "box! " + kError)},
        {"mark refused",
         {{"mark", 1, marker(-2)}},
         0,
         toMark + reported("Login ID Error!!") + finishError},
        {"first restart lost",
         {{"restart", 1, failed(-6)}},
         0,
         toRestart + reported("Communication Error(Reception Error)") + finishError},
        {"mode 1 without a marker",
         {{"mode 1", 1, answer("done")}},
         0,
         toMode1 + reported("Script Returns Error!!") + finishError},
        {"mode 1 answers -1, the reply cut at its zero byte",
         {{"mode 1", 1, answer(std::string("RX5_Ret(-1)\0tail after the zero byte", 36))}},
         0,
         success},
        {"upload: no connection",
         {},
         -2,
         toUpload + Trace{"box! Firm Sending Error(Connection Error)"} + finishToRestart + polls +
             end("Update completed.", "box i Update completed.")},
        {"upload: result unknown",
         {},
         -7,
         toUpload + Trace{"box! Firm Sending Error(Return Value Unknown)"} + finishToRestart +
             polls + end("Update completed.", "box i Update completed.")},
        {"ftp off lost",
         {{"ftp off", 1, failed(-7)}},
         0,
         toUpload + Trace{"status Processing(6)", "send ftp off"} +
             reported("Communication Error(Response Error)") + reported("Processing(6) Error.") +
             end(kError, "box! " + kError)},
        {"code back refused",
         {{"code back", 1, marker(-3)}},
         0,
         toUpload +
             Trace{"status Processing(6)", "send ftp off", "status Processing(7)",
                   "send code back"} +
             reported("Login Password Error!!") + reported("Processing(7) Error.") +
             end(kError, "box! " + kError)},
        {"second restart refused",
         {{"restart", 2, marker(-4)}},
         0,
         toUpload + finishToRestart + reported("Script Error!!(getvyxparam)") +
             reported("Restart Command Error.") + end(kError, "box! " + kError)},
    };
    for (const auto& c : cases) {
        FakeUpdate update(c.faults, c.uploadResult);
        EXPECT_EQ(FakeUpdate::essentials(update.run()), c.expected) << c.name;
    }
}

// The first reboot wait: polls until an answer, a time-out once more than 60 whole seconds
// have passed since the first poll, or 60 polls.
TEST(UpdateProcedure, FirstRebootWaitEndsByAnswerTimeOutOrPollCount) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        int polls;
        const char* nextLine;             // what follows the wait
        std::chrono::milliseconds after;  // seconds since the restart command, then
        const char* lastCount;
    };
    // Only the first poll is slow. It begins 5 seconds after the restart command and ends at 65.9.
    // Its 60 whole seconds are not more than 60, so a second poll follows 1 second later, and the
    // wait ends at 66.9.
    std::vector<Fault> slowFirstPoll = awayAfterRestart(1, failed(-3));
    slowFirstPoll[0].reply = failed(-3, 60900ms);
    // Here 61 whole seconds are past the limit, and no further wait follows: 5 + 61 = 66 seconds
    // after the restart command.
    std::vector<Fault> slowerFirstPoll = awayAfterRestart(1, failed(-3));
    slowerFirstPoll[0].reply = failed(-3, 61s);
    // The limit runs from the first poll, at 5 seconds. At 20 seconds a poll, the polls end at 25,
    // 46 and 67 seconds, which is 20, 41 and 62 after the first began, so the third is the last.
    // Refused at once, 60 polls with 1 second after each last until 5 + 60 = 65 seconds; the limit
    // is not passed, and the update goes on to step 3.
    const Case cases[] = {
        {"back at the third poll", {}, 3, "status Processing(3)", 7s, "status Restarting(7)"},
        {"refused at once throughout", awayAfterRestart(1, failed(-3)), 60, "status Processing(3)",
         65s, "status Restarting(65)"},
        {"silent, 20 seconds a poll", awayAfterRestart(1, failed(-7, 20s)), 3,
         "box! Reboot Time out.", 67s, "status Restarting(67)"},
        {"60.9 seconds are 60 whole seconds", slowFirstPoll, 2, "box! Reboot Time out.", 66900ms,
         "status Restarting(66)"},
        {"61 seconds are past the limit", slowerFirstPoll, 1, "box! Reboot Time out.", 66s,
         "status Restarting(66)"},
    };
    for (const auto& c : cases) {
        FakeUpdate update(c.faults);
        const Trace trace = update.run();
        const auto restart = std::find(trace.begin(), trace.end(), "send restart");
        const auto next = std::find(restart, trace.end(), c.nextLine);
        // The counting and the backward search below start from next, so a missing line has to end
        // the test here.
        ASSERT_NE(next, trace.end()) << c.name;
        EXPECT_EQ(std::count(restart, next, "send poll"), c.polls) << c.name;
        EXPECT_EQ(update.sinceFirstRestart(c.nextLine), c.after) << c.name;
        // The status line counted every second of the wait.
        const auto lastStatus =
            std::find_if(std::make_reverse_iterator(next), trace.rend(),
                         [](const auto& line) { return line.starts_with("status "); });
        // The search ran backwards from the line that ended the wait, so this is the last status
        // text before it.
        EXPECT_EQ(*lastStatus, c.lastCount) << c.name;
    }
}

// How the two reboot waits end when the device does not come back.
TEST(UpdateProcedure, DeviceNotBackAfterARestart) {
    const std::string kError = "An error occurred during the updating process.";
    const auto reported = [](const std::string& text) {
        return Trace{"box! " + text, "enable", "status " + text, "message "};
    };
    const Trace toRestart = {
        "status Processing(0)", "send inquiry", "status Processing(1)",   "send ftp on",
        "status Processing(2)", "send mark",    "status Restarting ....", "send restart"};
    const Trace finishToRestart = {"status Processing(6)",   "send ftp off",
                                   "status Processing(7)",   "send code back",
                                   "status Restarting ....", "send restart"};
    // Silent polls take 20 seconds, so the time-out ends the wait after three. Refused ones take
    // no time, so there the count of 60 ends it.
    const Trace threePolls(3, "send poll");
    const Trace sixtyPolls(60, "send poll");
    // Up to the second restart the run is a normal one, because the faults in the cases that use
    // this are tied to restart 2.
    const Trace toSecondRestart =
        toRestart + threePolls +
        Trace{"status Processing(3)", "send mode 1", "status Processing(4)",
              "progress 10.1.2.3",    "upload",      "progress off"} +
        finishToRestart;

    // Still silent when the finishing steps begin: they report, and nothing more is sent.
    std::vector<Fault> silent = awayAfterRestart(1, failed(-7, 20s));
    // The first finishing step fails as well, so neither the device code nor the second restart is
    // sent.
    silent.push_back({"ftp off", 1, failed(-7, 20s)});
    FakeUpdate silentDevice(silent);
    const Trace endError = {"message ", "status " + kError, "box! " + kError, "enable"};
    EXPECT_EQ(FakeUpdate::essentials(silentDevice.run()),
              (toRestart + threePolls + reported("Reboot Time out.") +
               Trace{"status Processing(6)", "send ftp off"} +
               reported("Communication Error(Response Error)") + reported("Processing(6) Error.") +
               endError));

    // The settings are back in place before the second restart: completed, restart by hand.
    const Trace endCompleted = {"message ", "status Update completed.",
                                "box i Please restart RX-5.", "enable"};
    FakeUpdate silentAtTheEnd(awayAfterRestart(2, failed(-7, 20s)));
    EXPECT_EQ(FakeUpdate::essentials(silentAtTheEnd.run()),
              toSecondRestart + threePolls + reported("Reboot Time out.") + endCompleted);

    // Refused throughout the second wait: no text and no message; the lines stay as they were.
    FakeUpdate refusedAtTheEnd(awayAfterRestart(2, failed(-3)));
    const Trace trace = refusedAtTheEnd.run();
    EXPECT_EQ(FakeUpdate::essentials(trace), toSecondRestart + sixtyPolls + Trace{"enable"});
    // The last five lines are reached by stepping back from the end, which needs a trace at least
    // that long.
    ASSERT_GE(trace.size(), 5u);
    // One more wait follows the 60th poll, and its tick is number 65: 5 from the first wait and 60
    // from the waits after the polls. The timer stops before the button is enabled.
    EXPECT_EQ(Trace(trace.end() - 5, trace.end()),
              (Trace{"send poll", "wait 1000", "status Restarting(65)", "timer off", "enable"}));
}

}  // namespace
}  // namespace rx5::xmlupdate
