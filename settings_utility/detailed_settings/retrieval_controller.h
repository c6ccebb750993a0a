#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_utility/detailed_settings/connection_fields.h"
#include "settings_utility/detailed_settings/detailed_session.h"
#include "settings_utility/detailed_settings/login_history.h"
#include "settings_utility/detailed_settings/parameter_set.h"

namespace rx5::detailed {

// One row of the settings list: the key's label and the value of its line (CP932 bytes), with
// the key the line was taken for.
struct SettingsRow {
    std::string label;
    std::string value;
    std::string key;
    bool operator==(const SettingsRow&) const = default;
};

// The rows of a reception file, in file order: every line that begins with a key.
std::vector<SettingsRow> settingsRowsOf(std::string_view receptionText);

// The text the settings list shows for a row (UTF-8). The device's passwords and its WEP key
// show as "********" (an empty one stays empty) unless they are asked for, so that a glance at
// the screen or a picture of it does not give them away.
inline constexpr std::string_view kHiddenSecret = "********";
std::string rowValueText(const SettingsRow& row, bool showSecrets);

// The values the editor gets from the list: row i gives parameter i; missing rows are empty.
ParamValues valuesOfRows(const std::vector<SettingsRow>& rows);

// What the "Detailed Network Settings" page shows and does, as its controller drives it.
class RetrievalView {
public:
    virtual ~RetrievalView() = default;

    virtual ConnectionFields connectionFields() const = 0;
    // Fills the fields, checks the radio of `domain` and enables only its field.
    virtual void showConnectionFields(const ConnectionFields& fields) = 0;
    virtual void showSettingsRows(const std::vector<SettingsRow>& rows) = 0;
    // The "History" list, newest first, with its selected entry.
    virtual void showLoginHistory(const std::vector<std::string>& hosts,
                                  std::optional<std::size_t> selected) = 0;
    virtual void setLoginHistoryEnabled(bool enabled) = 0;
    virtual void showSettingsHistory(const std::vector<std::string>& entries) = 0;
    virtual void setStatusText(std::string_view text) = 0;
    virtual void showGetSettings(bool visible, bool enabled) = 0;
    virtual void showCancel(bool visible) = 0;
    // The result poll timer: one tick a second, each calling RetrievalController::timerTick().
    virtual void startResultPoll() = 0;
    virtual void stopResultPoll() = 0;
    // Runs the editor modally with the list's values; returns when it is closed.
    virtual void runEditor(const ParamValues& values) = 0;
};

// The logic of the "Detailed Network Settings" page: reads a device's settings on a worker,
// lists them, and keeps the login and settings histories. Runs on the user-interface thread.
class RetrievalController final {
public:
    RetrievalController(DetailedSession& session, RetrievalView& view);

    void initialize();                           // the page's window is created
    void pageShown();                            // the page becomes visible
    void domainChosen(bool domain);              // "Domain" or "IP Address" clicked
    void setLoginHistoryEnabled(bool enabled);   // the menu's Login History ON/OFF
    void loginHistoryOpened();                   // the "History" list drops down
    void loginHistoryChosen(std::size_t entry);  // entry 0 is the newest
    void settingsHistoryOpened();                // the "Settings History" list drops down
    void settingsHistoryChosen(std::string_view entry);
    // The menu erased the files of the login history, the settings history or both: their
    // lists are emptied at once.
    void historiesCleared(bool loginHistory, bool settingsHistory);
    // Empties the list and reads the named device; only a successful read fills it again.
    void getSettings();
    void timerTick();
    void cancel();
    void changeSettings();

    const std::vector<SettingsRow>& rows() const { return m_rows; }
    const LoginHistory& loginHistory() const { return m_history; }
    bool reading() const { return m_reading; }
    // The reception state that ended the last read: 1 received, below 0 failed or cancelled;
    // 0 before the first read ended.
    std::int32_t lastOutcome() const { return m_lastOutcome; }

private:
    void fillSettingsRows();
    void fillSettingsHistory();
    void readLoginHistory();
    void recordLogin();
    void endReading();
    void warn(std::string_view message);

    DetailedSession& m_session;
    RetrievalView& m_view;
    std::vector<SettingsRow> m_rows;
    LoginHistory m_history;
    std::optional<SlotTicket> m_ticket;  // the slot of the last "Get Settings"
    Recipient m_requested;               // what that "Get Settings" passed to its worker
    bool m_reading = false;
    std::int32_t m_lastOutcome = kReceptionIdle;
};

}  // namespace rx5::detailed
