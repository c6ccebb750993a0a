#include "settings_utility/detailed_settings/transmission_worker.h"

#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {
namespace {

class Transmission final {
public:
    explicit Transmission(const TransmissionJob& job) : m_job(job) {}

    void run() {
        switch (claimSlotAtStart(m_job.board->slots, m_job.ticket)) {
            case SlotAtStart::Active:
                break;
            case SlotAtStart::Cancelled:
                return;
            case SlotAtStart::Missing:
                warn(text::kCommunicationMemoryError);
                return;
        }
        const HttpResult proof = call(parameterRequest());
        if (proof.code < 0) {
            if (active()) {
                warn(text::withResultText(text::kLoginProofError, proof.code));
            }
            finish(kExchangeFailed);
            return;
        }
        const auto login = loginValuesOf(proof.response);
        if (!login) {
            warn(text::kLoginIdCheckError);
            finish(kExchangeFailed);
            return;
        }
        // Compared whole: a device value longer than any login never matches one.
        if (login->loginId != m_job.recipient.loginId ||
            login->password != m_job.recipient.password) {
            warn(text::kSendLoginInvalid);
            finish(kExchangeFailed);
            return;
        }
        // Cancelled while the login was proved: nothing is posted after the user said stop.
        if (!active()) {
            m_job.board->slots.release(m_job.ticket);
            return;
        }
        const bool settings = m_job.kind == TransmissionKind::Settings;
        std::string request;
        if (settings) {
            auto made = settingsRequestOf(m_job.dataFolder, m_job.recipient);
            if (!made) {
                warn(text::kSendingFileError);
                finish(kExchangeFailed);
                return;
            }
            if (made->size() > kMaxRequestBytes) {
                warn(text::requestTooLarge(made->size()));
                finish(kExchangeFailed);
                return;
            }
            request = std::move(*made);
        } else {
            request =
                restartRequest(restartBody(m_job.recipient.loginId, m_job.recipient.password));
        }
        // The reply's body is not examined: status 200 OK means the device took the request.
        const HttpResult posted = call(request);
        if (posted.code >= 0) {
            finish(settings ? kExchangeSettingsSent : kExchangeRestartSent);
            return;
        }
        if (active()) {
            warn(text::withResultText(settings ? text::kSettingsPostError : text::kRestartPostError,
                                      posted.code));
        }
        finish(kExchangeFailed);
    }

private:
    bool active() const { return m_job.board->slots.isActive(m_job.ticket); }

    HttpResult call(const std::string& request) const {
        return callDevice(m_job.http, m_job.recipient.host, m_job.recipient.port, request,
                          m_job.timeout);
    }

    void warn(std::string_view message) const {
        m_job.prompter->show(std::string(message), PromptIcon::Warning);
    }

    void finish(std::int32_t exchangeState) const {
        finishExchange(m_job.board->slots, m_job.ticket, m_job.board->exchangeState, exchangeState);
    }

    const TransmissionJob& m_job;
};

}  // namespace

std::optional<std::string> settingsRequestOf(const std::filesystem::path& dataFolder,
                                             const Recipient& recipient) {
    const auto sendFile = readFileBytes(dataFolder / kSendFileName);
    if (!sendFile) {
        return std::nullopt;
    }
    return settingsRequest(settingsBody(recipient.loginId, recipient.password, *sendFile));
}

void runTransmission(const TransmissionJob& job) {
    Transmission(job).run();
}

}  // namespace rx5::detailed
