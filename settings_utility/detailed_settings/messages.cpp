#include "settings_utility/detailed_settings/messages.h"

#include "settings_utility/detailed_settings/device_requests.h"

namespace rx5::detailed::text {

std::string withResultText(std::string_view prefix, int code) {
    const auto result = httpErrorText(code);
    return std::string(prefix) + "(" + std::string(result.value_or("Return Value Unknown")) + ")";
}

std::string requestTooLarge(std::size_t requestBytes) {
    return "The settings are too large to send: the request would be " +
           std::to_string(requestBytes) + " bytes, and at most " +
           std::to_string(kMaxRequestBytes) + " bytes can be sent to the device.";
}

}  // namespace rx5::detailed::text
