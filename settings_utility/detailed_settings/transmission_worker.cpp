#include "settings_utility/detailed_settings/transmission_worker.h"

#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {
namespace {

// The second request of the exchange, or nothing after its failure was reported.
std::optional<std::string> postRequest(const WorkerJob& job, TransmissionKind kind) {
    if (kind == TransmissionKind::Restart) {
        return restartRequest(restartBody(job.recipient.loginId, job.recipient.password));
    }
    auto request = settingsRequestOf(job.dataFolder, job.recipient);
    if (!request) {
        job.warn(text::kSendingFileError);
        return std::nullopt;
    }
    if (request->size() > kMaxRequestBytes) {
        job.warn(text::requestTooLarge(request->size()));
        return std::nullopt;
    }
    return request;
}

}  // namespace

std::optional<std::string> settingsRequestOf(const std::filesystem::path& dataFolder,
                                             const Recipient& recipient) {
    const auto sendFile = readFileBytes(dataFolder / kSendFileName);
    if (!sendFile) {
        return std::nullopt;
    }
    return settingsRequest(settingsBody(recipient.loginId, recipient.password, *sendFile));
}

void runTransmission(const WorkerJob& job, TransmissionKind kind) {
    if (!job.begin()) {
        return;
    }
    std::atomic<std::int32_t>& exchange = job.board->exchangeState;
    const HttpResult proof = job.call(parameterRequest());
    if (proof.code < 0) {
        if (job.active()) {
            job.warn(text::withResultText(text::kLoginProofError, proof.code));
        }
        job.finish(exchange, kExchangeFailed);
        return;
    }
    const auto login = loginValuesOf(proof.response);
    if (!login) {
        job.warn(text::kLoginIdCheckError);
        job.finish(exchange, kExchangeFailed);
        return;
    }
    // Compared whole: a device value longer than any login never matches one.
    if (login->loginId != job.recipient.loginId || login->password != job.recipient.password) {
        job.warn(text::kSendLoginInvalid);
        job.finish(exchange, kExchangeFailed);
        return;
    }
    // Cancelled while the login was proved: nothing is posted after the user said stop.
    if (!job.active()) {
        job.board->table.release(job.ticket);
        return;
    }
    const auto request = postRequest(job, kind);
    if (!request) {
        job.finish(exchange, kExchangeFailed);
        return;
    }
    // The reply's body is not examined: status 200 OK means the device took the request.
    const bool settings = kind == TransmissionKind::Settings;
    const HttpResult posted = job.call(*request);
    if (posted.code >= 0) {
        job.finish(exchange, settings ? kExchangeSettingsSent : kExchangeRestartSent);
        return;
    }
    if (job.active()) {
        job.warn(text::withResultText(settings ? text::kSettingsPostError : text::kRestartPostError,
                                      posted.code));
    }
    job.finish(exchange, kExchangeFailed);
}

}  // namespace rx5::detailed
