#include "settings_utility/detailed_settings/retrieval_worker.h"

#include "VyxHttpClient.h"

#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {

void runRetrieval(const WorkerJob& job) {
    if (!job.begin()) {
        return;
    }
    std::atomic<std::int32_t>& reception = job.board->receptionState;
    int result = job.call(probeRequest()).code;
    if (result == 0) {
        job.warn(text::kChangesNotFinished);
        job.finish(reception, kReceptionBusy);
        return;
    }
    std::string response;
    if (result != vyx_http::kConnectionError) {
        HttpResult read = job.call(parameterRequest());
        result = read.code;
        response = std::move(read.response);
    }
    if (result < 0) {
        if (job.active()) {
            job.warn(httpErrorText(result)
                         ? text::withResultText(text::kReadCommunicationError, result)
                         : std::string(text::kReadCommunicationErrorUnknown));
        }
        job.finish(reception, kReceptionFailed);
        return;
    }
    const auto login = loginValuesOf(response);
    if (!login) {
        job.warn(text::kLoginIdCheckError);
        job.finish(reception, kReceptionFailed);
        return;
    }
    // Compared whole: a device value longer than any login never matches one.
    if (login->loginId != job.recipient.loginId || login->password != job.recipient.password) {
        job.warn(text::kReadLoginInvalid);
        job.finish(reception, kReceptionFailed);
        return;
    }
    const std::size_t parameters = response.find("ip_addr_self");
    if (parameters == std::string::npos) {
        job.warn(text::kDataReceptionError);
        job.finish(reception, kReceptionFailed);
        return;
    }
    if (!job.active()) {
        job.board->table.release(job.ticket);
        return;
    }
    // A reception file that cannot be written fails the read: the list and the old file stay
    // as they were, so a later send never carries another device's settings to this one.
    if (!replaceFile(job.dataFolder / kReceptionFileName,
                     std::string_view(response).substr(parameters))) {
        job.warn(text::kReceptionFileCreateError);
        job.finish(reception, kReceptionFailed);
        return;
    }
    job.finish(reception, kReceptionReceived);
}

}  // namespace rx5::detailed
