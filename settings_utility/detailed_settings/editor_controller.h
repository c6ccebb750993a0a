#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_utility/detailed_settings/detailed_session.h"
#include "settings_utility/detailed_settings/editor_checks.h"
#include "settings_utility/detailed_settings/transmission_worker.h"

namespace rx5::detailed {

// Which buttons of the editor show and take clicks.
struct EditorButtons {
    enum class CancelPlace { Hidden, AtSend, AtRestart };
    bool sendVisible = true;
    bool sendEnabled = true;
    bool restartVisible = true;
    bool restartEnabled = true;
    bool closeEnabled = true;
    CancelPlace cancel = CancelPlace::Hidden;
    bool operator==(const EditorButtons&) const = default;
};

// What the "Detailed network Settings" editor shows and does, as its controller drives it.
class EditorView {
public:
    virtual ~EditorView() = default;

    virtual EditorFields fields() const = 0;
    // Gives the field the input focus with its whole text selected and scrolled into view.
    virtual void focusField(EditorField field) = 0;
    // The status area; `inProgress` draws it on yellow ("Communication in Progress").
    virtual void setStatus(std::string_view text, bool inProgress) = 0;
    virtual void showButtons(const EditorButtons& buttons) = 0;
    // The result poll timer: one tick a second, each calling EditorController::timerTick().
    virtual void startResultPoll() = 0;
    virtual void stopResultPoll() = 0;
};

// The editor's logic: the checks of "Send Settings", the send and restart on workers, the
// timer that reports their outcome, and "Cancel". Runs on the user-interface thread.
class EditorController final {
public:
    // The computer's IPv4 addresses as dotted texts; empty when they cannot be listed.
    using AdapterAddresses = std::function<std::optional<std::vector<std::string>>()>;

    EditorController(DetailedSession& session, EditorView& view, ParamValues values,
                     AdapterAddresses adapterAddresses);

    // What the fields show at opening: the values and the shared recipient.
    EditorFields openingFields() const;
    void domainChosen(bool domain);  // the recipient's "Domain" or "IP Address" clicked
    void sendSettings();
    void restart();
    void timerTick();
    void cancel();

    // An exchange runs: "Close" is disabled.
    bool running() const { return m_running; }
    const ParamValues& workingCopy() const { return m_working; }
    // The exchange state that ended the last exchange (2, 3, -1 or -2); 0 before.
    std::int32_t lastOutcome() const { return m_lastOutcome; }

private:
    void startSend();
    void startExchange(TransmissionKind kind);
    void showIdle();
    void warn(std::string_view message);
    void inform(std::string_view message);

    DetailedSession& m_session;
    EditorView& m_view;
    ParamValues m_working;
    AdapterAddresses m_adapterAddresses;
    std::optional<SlotTicket> m_ticket;  // the slot of the exchange started last
    bool m_running = false;
    std::int32_t m_lastOutcome = kExchangeIdle;
};

}  // namespace rx5::detailed
