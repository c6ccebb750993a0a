/*
 * Carries an editor's button press through to the result shown. sendSettings() checks the fields
 * into the working copy, startSend() writes that copy to the send file and measures the request,
 * and startExchange() takes a table slot and launches a worker; restart() checks only the
 * recipient before it goes to startExchange(). The outcome comes back through the exchange state
 * on the shared board, which timerTick() polls to update status, prompts and buttons. The poll
 * runs from the start of an exchange until an outcome or cancel() stops it.
 */
#include "settings_utility/detailed_settings/editor_controller.h"

#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {
namespace {

// Slots older than this are freed when a send starts (a restart frees none).
constexpr std::int32_t kSlotMaxAgeSeconds = 300;

}  // namespace

EditorController::EditorController(DetailedSession& session, EditorView& view, ParamValues values,
                                   AdapterAddresses adapterAddresses)
    : m_session(session),
      m_view(view),
      m_working(std::move(values)),
      m_adapterAddresses(std::move(adapterAddresses)) {
    // The board is shared and can still hold an earlier result; at idle, timerTick() has nothing
    // to report.
    m_session.board->exchangeState.store(kExchangeIdle);
}

EditorFields EditorController::openingFields() const {
    return editorFieldsOf(m_working, m_session.recipient);
}

void EditorController::domainChosen(bool domain) {
    // Goes straight into the shared recipient, so the choice stays even when no send follows.
    m_session.recipient.isDomain = domain;
}

void EditorController::sendSettings() {
    m_view.setStatus("", false);
    const SendCheckResult checked = runSendChecks(
        m_view.fields(), m_working, m_session.recipient,
        [this](std::string_view a1, std::string_view a2, std::string_view a3) {
            // The adapter list is fetched when the checks ask for it, not when the editor opens.
            return IsLocalAddressListed(a1, a2, a3, m_adapterAddresses());
        },
        [this] {
            return m_session.services.prompter->show(std::string(text::kIpBlockQuestion),
                                                     PromptIcon::Information,
                                                     PromptButtons::OkCancel) == PromptAnswer::Ok;
        });
    switch (checked.outcome) {
        case SendCheckResult::Outcome::Passed:
            startSend();
            return;
        case SendCheckResult::Outcome::Failed:
            // A failure that belongs to no single field leaves the focus where it is and only
            // shows the message.
            if (checked.focus != EditorField::None) {
                m_view.focusField(checked.focus);
            }
            warn(checked.message);
            return;
        case SendCheckResult::Outcome::Declined:
            return;
    }
}

// Also entered from timerTick() after a Yes, so it takes the recipient from the fields as they
// stand at that moment. The working copy is not touched.
void EditorController::restart() {
    m_view.setStatus("", false);
    if (auto problem = checkRecipient(m_view.fields().recipient, m_session.recipient)) {
        warn(*problem);
        return;
    }
    startExchange(TransmissionKind::Restart);
}

void EditorController::startSend() {
    const auto folder = m_session.services.dataFolder;
    switch (writeSendFile(folder, m_working)) {
        case SendFileResult::Written:
            break;
        case SendFileResult::ReceptionFileError:
            warn(text::kReceptionFileError);
            return;
        case SendFileResult::SendingFileError:
            warn(text::kSendingFileError);
            return;
    }
    // Refused here, before the login proof, so that nothing at all is sent.
    const auto request = settingsRequestOf(folder, m_session.recipient);
    // The request built here is only tested and measured; the worker is handed a job, not this
    // request. A size of exactly kMaxRequestBytes still passes.
    if (!request) {
        warn(text::kSendingFileError);
        return;
    }
    if (request->size() > kMaxRequestBytes) {
        warn(text::requestTooLarge(request->size()));
        return;
    }
    startExchange(TransmissionKind::Settings);
}

void EditorController::startExchange(TransmissionKind kind) {
    const bool settings = kind == TransmissionKind::Settings;
    const auto now = static_cast<std::int32_t>(m_session.services.clock());
    ExchangeTable& table = m_session.board->table;
    if (settings) {
        // A worker still running on a slot freed here finds its ticket no longer held, and
        // finishExchange() then stores no outcome for it.
        table.releaseOlderThan(now, kSlotMaxAgeSeconds);
    }
    const auto ticket = table.take(now);
    // With no free slot the function leaves before the ticket, exchange state, buttons or timer
    // change.
    if (!ticket) {
        warn(settings ? text::kCommunicationMemoryError : text::kCommunicationMemoryErrorRestart);
        return;
    }
    m_ticket = ticket;
    // Set before the launch: stored afterwards, it could overwrite the result of a worker that
    // finishes quickly.
    m_session.board->exchangeState.store(kExchangeRunning);

    // The closure owns its job and kind and does not capture the controller.
    m_session.services.launchWorker(
        [job = WorkerJob::of(m_session, *ticket), kind] { runTransmission(job, kind); });

    m_running = true;
    m_view.setStatus(text::kCommunicationInProgress, true);
    // Cancel takes the place of the button that was pressed, while the other stays visible but
    // disabled. For a settings send, Send is hidden, Cancel stands at its place and Restart is
    // greyed.
    EditorButtons buttons;
    buttons.sendVisible = !settings;
    buttons.sendEnabled = false;
    buttons.restartVisible = settings;
    buttons.restartEnabled = false;
    buttons.closeEnabled = false;
    buttons.cancel =
        settings ? EditorButtons::CancelPlace::AtSend : EditorButtons::CancelPlace::AtRestart;
    m_view.showButtons(buttons);
    m_view.startResultPoll();
}

void EditorController::timerTick() {
    const std::int32_t state = m_session.board->exchangeState.load();
    if (state == kExchangeSettingsSent) {
        // The poll stops before the question opens, since the state remains kExchangeSettingsSent
        // and a further tick would ask again.
        m_view.stopResultPoll();
        m_lastOutcome = state;
        const PromptAnswer answer = m_session.services.prompter->show(
            std::string(text::kRestartQuestion), PromptIcon::Warning, PromptButtons::YesNo);
        if (answer == PromptAnswer::Yes) {
            // Idle comes first because restart() may fail its check and leave the buttons alone;
            // called after it, showIdle() would undo the buttons of a running restart.
            showIdle();
            restart();
        } else {
            m_view.setStatus(text::kTransferComplete, false);
            inform(text::kRestartNeeded);
            showIdle();
        }
        // Done after either answer, as the settings have been sent whether or not a restart
        // follows.
        if (m_session.services.settings().loginHistory) {
            copySendFileToHistory(m_session.services.dataFolder, m_working[kIpAddrSelf]);
        }
    } else if (state == kExchangeRestartSent) {
        m_view.stopResultPoll();
        m_lastOutcome = state;
        m_view.setStatus(text::kTransferComplete, false);
        inform(text::kRestartTakesAMinute);
        showIdle();
    } else if (state < 0 && !(m_ticket && m_session.board->table.holds(*m_ticket))) {
        m_lastOutcome = state;
        m_view.setStatus(text::kSendingFailure, false);
        showIdle();
        m_view.stopResultPoll();
    }
    // Brought back every second, whatever may have painted over it.
    if (m_session.board->exchangeState.load() == kExchangeRunning) {
        m_view.setStatus(text::kCommunicationInProgress, true);
    }
}

void EditorController::cancel() {
    showIdle();
    m_view.setStatus("", false);
    // The slot is marked before the state is stored, so a worker that checks its slot from here on
    // does not replace the cancelled state. The slot is not freed here; that is left to the
    // worker.
    if (m_ticket) {
        m_session.board->table.cancel(*m_ticket);
    }
    m_session.board->exchangeState.store(kExchangeCancelled);
    m_lastOutcome = kExchangeCancelled;
    m_view.stopResultPoll();
}

void EditorController::showIdle() {
    m_running = false;
    // Default EditorButtons show and enable everything and hide Cancel. Status text and poll timer
    // are left to the caller.
    m_view.showButtons(EditorButtons{});
}

void EditorController::warn(std::string_view message) {
    m_session.services.prompter->show(std::string(message), PromptIcon::Warning);
}

void EditorController::inform(std::string_view message) {
    m_session.services.prompter->show(std::string(message), PromptIcon::Information);
}

}  // namespace rx5::detailed
