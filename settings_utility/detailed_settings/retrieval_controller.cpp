/*
 * Runs the settings page: it takes the connection fields, starts a worker that reads the device,
 * and shows what arrived. getSettings takes a slot in the shared exchange table and launches the
 * worker, which reports through the board's reception state. timerTick polls that state and either
 * fills the list from the reception file or ends the reading. The rows shown are also kept in
 * m_rows, from which changeSettings gives the editor its values. The login history in memory
 * follows its file, which is read again when the list is opened and before a login is recorded.
 */
#include "settings_utility/detailed_settings/retrieval_controller.h"

#include <algorithm>

#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/retrieval_worker.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {
namespace {

// The order is that of newestFirst, so a position in the shown list can be passed back to it as it
// is.
std::vector<std::string> displayHosts(const LoginHistory& history) {
    std::vector<std::string> hosts;
    for (const std::string& host : history.hostsNewestFirst()) {
        hosts.push_back(displayText(host));
    }
    return hosts;
}

// One other character, such as a letter, makes the host a domain name. An empty host counts as an
// address, since all_of is true for an empty range.
bool isAddressHost(std::string_view host) {
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ':'; });
}

}  // namespace

// Rows follow the order of the text, and lines without a known key are left out. Their strings are
// copies, so the rows outlive the text.
std::vector<SettingsRow> settingsRowsOf(std::string_view receptionText) {
    std::vector<SettingsRow> rows;
    for (const TextLine& line : splitLines(receptionText)) {
        if (const ParamLabel* label = findParamLabel(line.text)) {
            rows.push_back({std::string(label->label), lineValue(line.text, label->key.size()),
                            std::string(label->key)});
        }
    }
    return rows;
}

std::string rowValueText(const SettingsRow& row, bool showSecrets) {
    const auto index = findParamIndex(row.key);
    const bool secret =
        index && (*index == kLoginPasswd || *index == kWlanWepKey || *index == kPop3Passwd);
    // An empty secret is shown as empty, so the user can tell that none is set. Only the shown
    // text is masked; row.value keeps the real one for the editor.
    if (secret && !showSecrets && !row.value.empty()) {
        return std::string(kHiddenSecret);
    }
    return displayText(row.value);
}

// Values are matched by position, not by key: row 0 becomes kIpAddrSelf, row 1 kIpNetMask and so
// on. The rows must therefore stand in ParamIndex order. Missing rows leave empty values, and rows
// beyond 26 are ignored.
ParamValues valuesOfRows(const std::vector<SettingsRow>& rows) {
    ParamValues values;
    for (std::size_t i = 0; i < values.size() && i < rows.size(); ++i) {
        values[i] = rows[i].value;
    }
    return values;
}

RetrievalController::RetrievalController(DetailedSession& session, RetrievalView& view)
    : m_session(session), m_view(view) {
    m_session.recipient.isDomain = false;
}

void RetrievalController::initialize() {
    const bool historyOn = m_session.services.settings().loginHistory;
    m_view.setLoginHistoryEnabled(historyOn);
    fillSettingsHistory();
    loginHistoryOpened();
    // Only an empty recipient is filled from the newest login, so a host already in the session is
    // kept. With the login history switched off, loginHistoryOpened returns before reading, and
    // there is nothing to fill in at startup.
    if (m_session.recipient.host.empty() && !m_history.records().empty()) {
        const LoginRecord& newest = m_history.newestFirst(0);
        m_session.recipient.host = newest.host;
        m_session.recipient.loginId = newest.loginId;
        m_session.recipient.password = newest.password;
        m_session.recipient.port = newest.port;
        m_view.showLoginHistory(displayHosts(m_history), 0);
    }
    m_view.showCancel(false);
    m_session.board->receptionState.store(kReceptionIdle);
}

void RetrievalController::pageShown() {
    Recipient& recipient = m_session.recipient;
    // Port 0 means that none is set yet, so the page starts with 80.
    if (recipient.port == 0) {
        recipient.port = 80;
    }
    ConnectionFields fields = connectionFieldsOf(recipient);
    recipient.isDomain = fields.domain;
    m_view.showConnectionFields(fields);
}

void RetrievalController::domainChosen(bool domain) {
    m_session.recipient.isDomain = domain;
}

void RetrievalController::setLoginHistoryEnabled(bool enabled) {
    m_view.setLoginHistoryEnabled(enabled);
}

void RetrievalController::loginHistoryOpened() {
    if (!m_session.services.settings().loginHistory) {
        return;
    }
    // The list is emptied before the file is read. If reading fails, m_history becomes empty too,
    // so the list and the records behind it stay in step.
    m_view.showLoginHistory({}, std::nullopt);
    auto history = LoginHistory::read(m_session.services.dataFolder / kLoginHistoryFileName);
    m_history = history.value_or(LoginHistory{});
    if (history) {
        m_view.showLoginHistory(displayHosts(m_history), std::nullopt);
        fillSettingsHistory();
    }
}

void RetrievalController::loginHistoryChosen(std::size_t entry) {
    // newestFirst would throw for an entry that does not exist.
    if (entry >= m_history.records().size()) {
        return;
    }
    const LoginRecord& record = m_history.newestFirst(entry);
    Recipient& recipient = m_session.recipient;
    ConnectionFields fields;
    fields.domain = !isAddressHost(record.host);
    (fields.domain ? fields.domainText : fields.addressText) = displayText(record.host);
    fields.loginId = displayText(record.loginId);
    fields.password = displayText(record.password);
    fields.port = std::to_string(record.port);
    recipient.isDomain = fields.domain;
    // The session gets the host as the record's own bytes, while the fields get UTF-8 for display.
    // Login ID, password and port go only to the view here; getSettings later passes the view's
    // fields to acceptConnectionFields.
    recipient.host = record.host;
    m_view.showConnectionFields(fields);
}

void RetrievalController::settingsHistoryOpened() {
    fillSettingsHistory();
}

void RetrievalController::settingsHistoryChosen(std::string_view entry) {
    if (!restoreSettingsHistory(m_session.services.dataFolder, entry)) {
        warn(text::kNoHistoryFile);
        return;
    }
    // After a restore the rows are read from the reception file, by the same path as after a
    // device read.
    fillSettingsRows();
}

void RetrievalController::historiesCleared(bool loginHistory, bool settingsHistory) {
    if (loginHistory) {
        // Memory is emptied along with the list, so that no entry can still be chosen from it. No
        // file is changed here.
        m_history = LoginHistory{};
        m_view.showLoginHistory({}, std::nullopt);
    }
    if (settingsHistory) {
        fillSettingsHistory();
    }
}

void RetrievalController::getSettings() {
    // The list is emptied first: the fields' checks may already name another device, and a read
    // that then fails must not leave the last device's settings to be sent to this one.
    m_rows.clear();
    m_view.showSettingsRows(m_rows);
    if (auto problem = acceptConnectionFields(m_view.connectionFields(), m_session.recipient,
                                              PortRule::WholeText)) {
        warn(*problem);
        return;
    }
    const auto now = static_cast<std::int32_t>(m_session.services.clock());
    // A slot is taken before anything is launched, so a full table ends the attempt with a warning
    // and no worker.
    const auto ticket = m_session.board->table.take(now);
    if (!ticket) {
        warn(text::kCommunicationMemoryError);
        return;
    }
    m_ticket = ticket;
    // This must come before the launch: a worker that finishes quickly could otherwise have its
    // result overwritten with idle.
    m_session.board->receptionState.store(kReceptionIdle);
    // A copy is kept because the session's recipient can change while the worker runs; recordLogin
    // must store the login this read was started with.
    m_requested = m_session.recipient;

    // The job is built now and moved into the lambda by value, so the lambda itself does not refer
    // to this controller.
    m_session.services.launchWorker(
        [job = WorkerJob::of(m_session, *ticket)] { runRetrieval(job); });

    m_reading = true;
    m_view.setStatusText(text::kPleaseWait);
    m_view.showGetSettings(false, false);
    m_view.showCancel(true);
    m_view.startResultPoll();
}

void RetrievalController::timerTick() {
    const std::int32_t state = m_session.board->receptionState.load();
    if (state == kReceptionReceived) {
        // Polling stops and the state goes back to idle before the rows and the message are shown,
        // so one result is handled once.
        m_view.stopResultPoll();
        m_session.board->receptionState.store(kReceptionIdle);
        m_lastOutcome = state;
        fillSettingsRows();
        m_view.setStatusText("");
        m_view.showGetSettings(false, true);
        m_session.services.prompter->show(std::string(text::kReceptionSuccessful),
                                          PromptIcon::Information);
        if (m_session.services.settings().loginHistory) {
            recordLogin();
        }
        m_view.showGetSettings(true, true);
        m_view.showCancel(false);
        m_reading = false;
        return;
    }
    if (state < 0) {
        // A failed read is closed only after its slot has been released; until then polling goes
        // on and a later tick looks again.
        if (m_ticket && m_session.board->table.holds(*m_ticket)) {
            return;  // the worker is still finishing
        }
        m_lastOutcome = state;
        endReading();
    }
}

void RetrievalController::cancel() {
    // Polling ends first, so the cancelled state stored below is not picked up by a tick of this
    // read. The worker is told through its slot in the table.
    endReading();
    if (m_ticket) {
        m_session.board->table.cancel(*m_ticket);
    }
    m_session.board->receptionState.store(kReceptionCancelled);
    m_lastOutcome = kReceptionCancelled;
}

void RetrievalController::changeSettings() {
    // The editor works on values copied from the rows. The settings history is listed again
    // afterwards, so files stored in the meantime appear.
    m_view.runEditor(valuesOfRows(m_rows));
    fillSettingsHistory();
}

void RetrievalController::fillSettingsRows() {
    // Emptying the list first means that an unreadable file leaves no rows, instead of those of an
    // earlier read.
    m_rows.clear();
    m_view.showSettingsRows(m_rows);
    const auto reception = readFileBytes(m_session.services.dataFolder / kReceptionFileName);
    if (!reception) {
        warn(text::kReceptionFileError);
        return;
    }
    m_rows = settingsRowsOf(*reception);
    m_view.showSettingsRows(m_rows);
}

void RetrievalController::fillSettingsHistory() {
    m_view.showSettingsHistory(listSettingsHistory(m_session.services.dataFolder));
}

void RetrievalController::recordLogin() {
    // Added to the file as it is now, so a history cleared from the menu (or one never read
    // while the history was off) is not brought back from memory.
    const auto file = m_session.services.dataFolder / kLoginHistoryFileName;
    m_history = LoginHistory::read(file).value_or(LoginHistory{});
    m_history.add({m_requested.host, m_requested.loginId, m_requested.password, m_requested.port});
    // Entry 0 is the login just added, since add appends it and the list runs newest first.
    m_view.showLoginHistory(displayHosts(m_history), 0);
    fillSettingsHistory();
    m_history.write(file);
}

// Shared by failed and cancelled reads. It leaves m_ticket set, which cancel still needs after
// calling it.
void RetrievalController::endReading() {
    m_view.stopResultPoll();
    m_view.setStatusText("");
    m_view.showGetSettings(true, true);
    m_view.showCancel(false);
    m_reading = false;
}

void RetrievalController::warn(std::string_view message) {
    m_session.services.prompter->show(std::string(message), PromptIcon::Warning);
}

}  // namespace rx5::detailed
