#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "OvFtpClientS.h"
#include "VyxHttpClient.h"
#include "common/prompter.h"
#include "xml_updater/system_command.h"
#include "xml_updater/update_inputs.h"

namespace rx5::xmlupdate {

// The lines and the button an update reports on.
class UpdateDisplay {
public:
    virtual ~UpdateDisplay() = default;
    virtual void setStatusLine(const std::string& text) = 0;
    virtual void setMessageLine(const std::string& text) = 0;
    virtual void enableUpdateButton() = 0;
};

// What the procedure needs of the updater window. The procedure calls these from its worker
// thread and, through StatusTimerTick, from the window's thread.
class UpdateWindow : public UpdateDisplay {
public:
    // The repeating 1-second status timer; each tick calls UpdateProcedure::StatusTimerTick.
    virtual void startStatusTimer() = 0;
    virtual void stopStatusTimer() = 0;
    // The upload to `host` runs on the worker between these two calls; the window may show its
    // progress meanwhile (OvFtpClient_GetStatus names the transfer by that host text).
    virtual void uploadStarted(const std::string& host) = 0;
    virtual void uploadEnded() = 0;
};

using HttpCall = std::function<decltype(VyxHttpClient_Com)>;
using FtpSendCall = std::function<decltype(OvFtpClient_SendD)>;

// The calls that reach the device and the passing of time.
struct UpdateCalls {
    HttpCall http;
    FtpSendCall ftpSend;
    std::function<void(std::chrono::milliseconds)> sleep;
    // Wall-clock time; only whole seconds count, as the reboot wait measures in seconds.
    std::function<std::chrono::milliseconds()> clock;
};

// VyxHttpClient_Com, OvFtpClient_SendD, a real sleep and the system's clock in whole seconds.
UpdateCalls libraryCalls();

// The waits of the procedure. The programs use the defaults; tests may shorten them.
struct UpdateTimings {
    std::chrono::milliseconds stepPause{1000};     // between two commands
    std::chrono::milliseconds rebootSettle{5000};  // after a restart, before the first poll
    std::chrono::milliseconds pollPause{1000};     // between two polls
    int maxPolls = 60;
    std::chrono::milliseconds rebootLimit{60000};  // from the first poll on
    std::chrono::milliseconds statusTick{1000};    // the window's status timer
};

// Seconds each device command may take to answer once connected.
inline constexpr std::uint16_t kCommandTimeoutSeconds = 20;
inline constexpr std::size_t kReplyBufferSize = 10240;

enum class FinishForm { Error, Success };

// The XML update of one device: the device commands around the FTP upload, with every status
// text and message on the way. Once the update mark is set, every way out runs FinishUpdate so
// that the device gets its FTP port switched off, its device code back and a restart.
class UpdateProcedure {
public:
    UpdateProcedure(UpdateInputs inputs, UpdateWindow& window, Prompter& prompter,
                    UpdateCalls calls, UpdateTimings timings = {});

    // The worker thread's body: runs the whole update and returns at its end.
    void RunUpdateProcedure();

    // A tick of the status timer (window thread): counts the seconds of a reboot wait.
    void StatusTimerTick();

    // The result of OvFtpClient_SendD once the upload has run; nothing before.
    std::optional<int> UploadResult() const;

private:
    enum class RebootEnd { Answered, TimedOut, PollsRanOut };

    int SendSystemCommand(SystemCommand command, int reportFlag);
    int CheckDevice();
    void ReportFailure(const std::string& text);
    void FinishUpdate(FinishForm form);
    void UploadXmlFile();

    // One exchange with the device: the HTTP result and the reply up to its first zero byte.
    int Exchange(SystemCommand command, std::string& reply);
    RebootEnd WaitForReboot();
    // The common end: message line cleared, status line and box, button enabled.
    void EndWith(const std::string& status, const std::string& box, PromptIcon icon);

    const UpdateInputs m_inputs;
    UpdateWindow& m_window;
    Prompter& m_prompter;
    const UpdateCalls m_calls;
    const UpdateTimings m_timings;
    // Set to 0 by the worker before the status timer starts, raised by the timer's ticks.
    std::atomic<std::int32_t> m_restartCounter{0};
    // Written by the upload on the worker, read after the procedure by the caller.
    std::atomic<std::int32_t> m_uploadResult;
};

}  // namespace rx5::xmlupdate
