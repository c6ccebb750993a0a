/*
 * Builds the messages that carry run-time values: a result code's text or request sizes.
 */
#include "settings_utility/detailed_settings/messages.h"

#include "common/message_template.h"
#include "settings_utility/detailed_settings/device_requests.h"

namespace rx5::detailed::text {

std::string withResultText(std::string_view prefix, int code) {
    const auto result = httpErrorText(code);
    return std::string(prefix) + "(" + std::string(result.value_or("Return Value Unknown")) + ")";
}

std::string requestTooLarge(std::size_t requestBytes) {
    // The order of the values matters: the actual size fills %1, the limit %2.
    return fillTemplate(kRequestTooLargePattern,
                        {std::to_string(requestBytes), std::to_string(kMaxRequestBytes)});
}

}  // namespace rx5::detailed::text
