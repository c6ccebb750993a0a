#include "settings_utility/detailed_settings/retrieval_worker.h"

#include "VyxHttpClient.h"

#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {
namespace {

class Retrieval final {
public:
    explicit Retrieval(const RetrievalJob& job) : m_job(job) {}

    void run() {
        ExchangeTable& slots = m_job.board->slots;
        switch (claimSlotAtStart(slots, m_job.ticket)) {
            case SlotAtStart::Active:
                break;
            case SlotAtStart::Cancelled:
                return;
            case SlotAtStart::Missing:
                warn(text::kCommunicationMemoryError);
                return;
        }
        int result = call(probeRequest()).code;
        if (result == 0) {
            warn(text::kChangesNotFinished);
            finish(kReceptionBusy);
            return;
        }
        std::string response;
        if (result != vyx_http::kConnectionError) {
            HttpResult read = call(parameterRequest());
            result = read.code;
            response = std::move(read.response);
        }
        if (result < 0) {
            if (slots.isActive(m_job.ticket)) {
                warn(httpErrorText(result)
                         ? text::withResultText(text::kReadCommunicationError, result)
                         : std::string(text::kReadCommunicationErrorUnknown));
            }
            finish(kReceptionFailed);
            return;
        }
        const auto login = loginValuesOf(response);
        if (!login) {
            warn(text::kLoginIdCheckError);
            finish(kReceptionFailed);
            return;
        }
        if (login->loginId != m_job.recipient.loginId ||
            login->password != m_job.recipient.password) {
            warn(text::kReadLoginInvalid);
            finish(kReceptionFailed);
            return;
        }
        const std::size_t parameters = response.find("ip_addr_self");
        if (parameters == std::string::npos) {
            warn(text::kDataReceptionError);
            finish(kReceptionFailed);
            return;
        }
        if (!slots.isActive(m_job.ticket)) {
            slots.release(m_job.ticket);
            return;
        }
        // A reception file that cannot be written fails the read: the list and the old file
        // stay as they were, so a later send never carries another device's settings here.
        if (!replaceFile(m_job.dataFolder / kReceptionFileName,
                         std::string_view(response).substr(parameters))) {
            warn(text::kReceptionFileCreateError);
            finish(kReceptionFailed);
            return;
        }
        finish(kReceptionReceived);
    }

private:
    HttpResult call(const std::string& request) const {
        return callDevice(m_job.http, m_job.recipient.host, m_job.recipient.port, request,
                          m_job.timeout);
    }

    void warn(std::string_view message) const {
        m_job.prompter->show(std::string(message), PromptIcon::Warning);
    }

    void finish(std::int32_t receptionState) const {
        finishExchange(m_job.board->slots, m_job.ticket, m_job.board->receptionState,
                       receptionState);
    }

    const RetrievalJob& m_job;
};

}  // namespace

void runRetrieval(const RetrievalJob& job) {
    Retrieval(job).run();
}

}  // namespace rx5::detailed
