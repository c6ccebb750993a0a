/*
 * Takes one device through its update on a worker thread, as a fixed chain of commands, pauses and
 * one upload. After the first inquiry, commands go through SendSystemCommand, which leaves the
 * transfer to Exchange and judges the reply; a command that fails ends the chain. A full run
 * restarts the device twice, before the upload and at the end, and WaitForReboot polls it each
 * time. FinishUpdate undoes the preparations after success and after later failures alike.
 * m_restartCounter is shared with the window's thread, which raises it through StatusTimerTick.
 */
#include "xml_updater/update_procedure.h"

#include <array>
#include <cstring>
#include <thread>
#include <utility>

#include "common/translatable_text.h"
#include "xml_updater/result_texts.h"

namespace rx5::xmlupdate {

namespace {

// OvFtpClient_SendD gives 0 or a negative code, never this.
constexpr std::int32_t kUploadNotRun = 1;

constexpr const char* kUpdateError =
    QT_TRANSLATE_NOOP("rx5", "An error occurred during the updating process.");
constexpr const char* kRestarting = QT_TRANSLATE_NOOP("rx5", "Restarting ....");
constexpr const char* kUpdateCompleted = QT_TRANSLATE_NOOP("rx5", "Update completed.");
constexpr const char* kRebootTimeOut = QT_TRANSLATE_NOOP("rx5", "Reboot Time out.");

std::string processing(int step) {
    return std::string(QT_TRANSLATE_NOOP("rx5", "Processing")) + "(" + std::to_string(step) + ")";
}

// The text of a marker value that is no success.
std::string markerText(int value) {
    // Callers pass values from -2 down; one without a text of its own, such as -6, gets the
    // general script error.
    switch (value) {
        case -2:
            return QT_TRANSLATE_NOOP("rx5", "Login ID Error!!");
        case -3:
            return QT_TRANSLATE_NOOP("rx5", "Login Password Error!!");
        case -4:
            return QT_TRANSLATE_NOOP("rx5", "Script Error!!(getvyxparam)");
        case -5:
            return QT_TRANSLATE_NOOP("rx5", "Script Error!!(setvyxparam)");
        default:
            return QT_TRANSLATE_NOOP("rx5", "Script Returns Error!!");
    }
}

std::string communicationError(int httpResult) {
    return std::string(QT_TRANSLATE_NOOP("rx5", "Communication Error")) + "(" +
           std::string(httpResultText(httpResult)) + ")";
}

}  // namespace

UpdateCalls libraryCalls() {
    return {
        VyxHttpClient_Com,
        OvFtpClient_SendD,
        [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
        [] {
            // Rounds down to whole seconds but keeps the unit in milliseconds: 12.9 seconds come
            // out as 12000 ms.
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::floor<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch()));
        },
    };
}

UpdateProcedure::UpdateProcedure(UpdateInputs inputs, UpdateWindow& window, Prompter& prompter,
                                 UpdateCalls calls, UpdateTimings timings)
    : m_inputs(std::move(inputs)),
      m_window(window),
      m_prompter(prompter),
      m_calls(std::move(calls)),
      m_timings(timings),
      m_uploadResult(kUploadNotRun) {}

void UpdateProcedure::RunUpdateProcedure() {
    m_window.setStatusLine(processing(0));
    // Neither FtpPortOn nor UpdateMark was sent yet, so a failure here needs no FinishUpdate.
    if (CheckDevice() != 0) {
        EndWith(QT_TRANSLATE_NOOP("rx5", "Update Failure."),
                QT_TRANSLATE_NOOP("rx5", "Update Failure."), PromptIcon::Warning);
        return;
    }

    m_calls.sleep(m_timings.stepPause);
    m_window.setStatusLine(processing(1));
    if (SendSystemCommand(SystemCommand::FtpPortOn, 1) != 0) {
        // Nothing is marked yet, so there is nothing to undo.
        EndWith(kUpdateError, kUpdateError, PromptIcon::Warning);
        return;
    }

    m_calls.sleep(m_timings.stepPause);
    m_window.setStatusLine(processing(2));
    // The FTP port is on by now, and an error in the exchange does not tell whether the device
    // took the mark, so even a failed mark goes through FinishUpdate.
    if (SendSystemCommand(SystemCommand::UpdateMark, 1) != 0) {
        FinishUpdate(FinishForm::Error);
        return;
    }

    m_calls.sleep(m_timings.stepPause);
    m_window.setStatusLine(kRestarting);
    if (SendSystemCommand(SystemCommand::Restart, 1) != 0) {
        FinishUpdate(FinishForm::Error);
        return;
    }
    // A device that refused every poll without a time-out is taken as back.
    if (WaitForReboot() == RebootEnd::TimedOut) {
        ReportFailure(kRebootTimeOut);
        FinishUpdate(FinishForm::Error);
        return;
    }

    m_window.setStatusLine(processing(3));
    if (SendSystemCommand(SystemCommand::Mode1, 1) != 0) {
        FinishUpdate(FinishForm::Error);
        return;
    }

    m_calls.sleep(m_timings.stepPause);
    m_window.setStatusLine(processing(4));
    UploadXmlFile();
    // The device must get its settings back whether the upload worked or not; a failed upload
    // was shown by the upload itself.
    FinishUpdate(FinishForm::Success);
}

void UpdateProcedure::StatusTimerTick() {
    const std::int32_t count = ++m_restartCounter;
    m_window.setStatusLine(std::string(QT_TRANSLATE_NOOP("rx5", "Restarting")) + "(" +
                           std::to_string(count) + ")");
}

std::optional<int> UpdateProcedure::UploadResult() const {
    const std::int32_t result = m_uploadResult.load();
    // An update that ends before UploadXmlFile, say at a refused login, still holds the starting
    // value, so the caller gets nothing instead of a 0 that would mean success.
    if (result == kUploadNotRun) {
        return std::nullopt;
    }
    return result;
}

int UpdateProcedure::Exchange(SystemCommand command, std::string& reply) {
    const CommandLogin login{m_inputs.loginId, m_inputs.password, m_inputs.deviceCode};
    const std::string request = systemRequest(commandBody(command, login));
    // Zero-filled, and the library copies at most one byte less than it holds, so the reply
    // always ends at a zero byte.
    std::array<char, kReplyBufferSize> buffer{};
    std::uint16_t replyLength = 0;
    const int result = m_calls.http(m_inputs.address.c_str(), m_inputs.httpPort, request.data(),
                                    static_cast<std::uint16_t>(request.size()), buffer.data(),
                                    replyLength, kCommandTimeoutSeconds);
    reply.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    return result;
}

// Gives 0 for success and -1 for a failure, whether in the transfer or in the device's reply. The
// polls pass 0 as reportFlag, because failed polls are expected during a reboot and would each
// raise a box.
int UpdateProcedure::SendSystemCommand(SystemCommand command, int reportFlag) {
    std::string reply;
    const int result = Exchange(command, reply);
    std::string failure;
    if (result != 0) {
        failure = communicationError(result);
    } else {
        const int value = ParseRetCode(reply);
        // -1 passes just like 0 and above; a reply read as -3 fails with "Login Password Error!!".
        if (value >= -1) {
            return 0;
        }
        failure = markerText(value);
    }
    if (reportFlag == 1) {
        ReportFailure(failure);
    }
    return -1;
}

int UpdateProcedure::CheckDevice() {
    std::string reply;
    const int result = Exchange(SystemCommand::DeviceInquiry, reply);
    if (result != 0) {
        ReportFailure(communicationError(result));
        return -1;
    }
    // Only a refused login or an unreadable parameter set stops here; the device code decides.
    const int value = ParseRetCode(reply);
    // A value of -5, which SendSystemCommand would refuse, goes on to the search below.
    if (value == -2 || value == -3 || value == -4) {
        ReportFailure(markerText(value));
        return -1;
    }
    // "UPDATE": an earlier update set the mark and never reached its finishing steps.
    if (reply.find(m_inputs.deviceCode) == std::string::npos &&
        reply.find("UPDATE") == std::string::npos) {
        ReportFailure(QT_TRANSLATE_NOOP("rx5", "Device Code Error."));
        return -1;
    }
    return 0;
}

// The box comes first: WindowBridge holds the worker until the user has closed it, and only then
// do the button and the lines change.
void UpdateProcedure::ReportFailure(const std::string& text) {
    m_prompter.show(text, PromptIcon::Warning);
    m_window.enableUpdateButton();
    m_window.setStatusLine(text);
    m_window.setMessageLine("");
}

// Unlike in ReportFailure, the lines are set before the box, so the closing text already stands
// behind it, and the button comes back once the box is closed.
void UpdateProcedure::EndWith(const std::string& status, const std::string& box, PromptIcon icon) {
    m_window.setMessageLine("");
    m_window.setStatusLine(status);
    m_prompter.show(box, icon);
    m_window.enableUpdateButton();
}

// Runs the steps strictly in order and stops at the first that fails: if DeviceCodeBack is
// refused, no restart is sent.
void UpdateProcedure::FinishUpdate(FinishForm form) {
    struct Step {
        std::string status;
        SystemCommand command;
        const char* failure;
    };
    const Step steps[] = {
        {processing(6), SystemCommand::FtpPortOff,
         QT_TRANSLATE_NOOP("rx5", "Processing(6) Error.")},
        {processing(7), SystemCommand::DeviceCodeBack,
         QT_TRANSLATE_NOOP("rx5", "Processing(7) Error.")},
        {kRestarting, SystemCommand::Restart, QT_TRANSLATE_NOOP("rx5", "Restart Command Error.")},
    };
    for (const Step& step : steps) {
        if (&step != steps) {
            m_calls.sleep(m_timings.stepPause);
        }
        m_window.setStatusLine(step.status);
        // A failure here raises three boxes: the cause from SendSystemCommand, the step's own
        // text, then the general error.
        if (SendSystemCommand(step.command, 1) != 0) {
            ReportFailure(step.failure);
            EndWith(kUpdateError, kUpdateError, PromptIcon::Warning);
            return;
        }
    }

    switch (WaitForReboot()) {
        case RebootEnd::Answered:
            // Both forms run the same steps; the form only selects this closing text.
            if (form == FinishForm::Error) {
                EndWith(kUpdateError, kUpdateError, PromptIcon::Warning);
            } else {
                EndWith(kUpdateCompleted, kUpdateCompleted, PromptIcon::Information);
            }
            return;
        case RebootEnd::TimedOut:
            // The settings are back in place; only the restart was not seen to end.
            ReportFailure(kRebootTimeOut);
            EndWith(kUpdateCompleted, QT_TRANSLATE_NOOP("rx5", "Please restart RX-5."),
                    PromptIcon::Information);
            return;
        case RebootEnd::PollsRanOut:
            m_window.enableUpdateButton();
            return;
    }
}

void UpdateProcedure::UploadXmlFile() {
    const std::string remotePath = std::string(kRemoteFolder) + m_inputs.fileName;
    // On the worker, like every other exchange: the window goes on answering its user (a Close
    // is refused at once) and shows the blocks sent.
    m_window.uploadStarted(m_inputs.address);
    const int result = m_calls.ftpSend(m_inputs.address.c_str(), m_inputs.loginId.c_str(),
                                       m_inputs.password.c_str(), m_inputs.ftpPort, 0,
                                       m_inputs.localFile.c_str(), remotePath.c_str(), 0, 0);
    m_window.uploadEnded();
    m_uploadResult = result;
    if (result != 0) {
        m_prompter.show(std::string(QT_TRANSLATE_NOOP("rx5", "Firm Sending Error")) + "(" +
                            std::string(ftpResultText(result)) + ")",
                        PromptIcon::Warning);
    }
}

UpdateProcedure::RebootEnd UpdateProcedure::WaitForReboot() {
    // Reset before the timer starts, since a full update waits twice and the second count would
    // otherwise go on from the first.
    m_restartCounter = 0;
    m_window.startStatusTimer();
    // A poll sent too early could still be answered by the device before it goes down, and would
    // end the wait at once.
    m_calls.sleep(m_timings.rebootSettle);
    const auto start = m_calls.clock();
    RebootEnd end = RebootEnd::PollsRanOut;
    for (int poll = 0; poll < m_timings.maxPolls; ++poll) {
        if (SendSystemCommand(SystemCommand::Poll, 0) == 0) {
            end = RebootEnd::Answered;
            break;
        }
        // Tested only after a failed poll, so a late answer still counts. With the default
        // timings, polls that each fail after 20 seconds end at about 20, 41 and 62 seconds, and
        // the third gives TimedOut. If polls are refused at once, the 60th comes after about 59
        // seconds, still within the limit, and the result is PollsRanOut.
        if (m_calls.clock() - start > m_timings.rebootLimit) {
            end = RebootEnd::TimedOut;
            break;
        }
        m_calls.sleep(m_timings.pollPause);
    }
    // Each way out of the loop passes here; a timer left running would write its count over later
    // status lines.
    m_window.stopStatusTimer();
    return end;
}

}  // namespace rx5::xmlupdate
