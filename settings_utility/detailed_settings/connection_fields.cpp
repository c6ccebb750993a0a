/*
 * Carries a device's connection details from typed fields into a Recipient and back. On the way
 * in, acceptText converts each text and holds it to its byte limit, and the port is read as a
 * number last. A refusal at the port therefore leaves host, login ID and password already
 * replaced, and a caller who needs all or nothing must pass a copy. On the way out, the form of
 * the host decides which field shows it.
 */
#include "settings_utility/detailed_settings/connection_fields.h"

#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/messages.h"

namespace rx5::detailed {
namespace {

constexpr std::size_t kMaxDomainBytes = 72;
constexpr std::size_t kMaxAddressBytes = 16;
constexpr std::size_t kMaxLoginBytes = 15;
constexpr std::size_t kFirstPortBytes = 7;

// A typed text as device bytes within `limit`, or the message that refuses it.
std::optional<std::string> acceptText(std::string_view typed, std::string_view fieldName,
                                      std::size_t limit, std::string_view tooMany,
                                      std::string& bytes) {
    auto converted = deviceText(typed);
    if (!converted) {
        return notStorableMessage(fieldName);
    }
    // The limit counts converted bytes, not typed characters: eight double-byte characters make 16
    // bytes and exceed a limit of 15.
    if (converted->size() > limit) {
        return std::string(tooMany);
    }
    // Written on success alone, so a caller can pass a recipient's own member and keep its old
    // value on a refusal.
    bytes = std::move(*converted);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> acceptConnectionFields(const ConnectionFields& fields,
                                                  Recipient& recipient, PortRule portRule) {
    std::string host;
    // An absent text is treated as an empty one, which leaves the recipient without a host.
    const auto hostProblem = fields.domain
                                 ? acceptText(fields.domainText.value_or(""), "Domain",
                                              kMaxDomainBytes, text::kTooManyInDomain, host)
                                 : acceptText(fields.addressText.value_or(""), "IP Address",
                                              kMaxAddressBytes, text::kTooManyInIpAddress, host);
    if (hostProblem) {
        return hostProblem;
    }
    recipient.host = std::move(host);
    if (auto problem = acceptText(fields.loginId, "Login ID", kMaxLoginBytes,
                                  text::kTooManyInLoginId, recipient.loginId)) {
        return problem;
    }
    if (auto problem = acceptText(fields.password, "Password", kMaxLoginBytes,
                                  text::kTooManyInPassword, recipient.password)) {
        return problem;
    }
    const bool wholeText = portRule == PortRule::WholeText;
    // The cut happens before the number is read: under FirstSeven "000008080" becomes "0000080"
    // and gives port 80, while WholeText gives 8080.
    const std::string_view portText =
        wholeText ? std::string_view(fields.port)
                  : std::string_view(fields.port).substr(0, kFirstPortBytes);
    // A text without a number becomes 0 and so fails the same range check as 70000.
    const std::int64_t port = scanDecimal(portText).value_or(0);
    if (port < 1 || port > 65535) {
        return std::string(wholeText ? text::kPortNumberError : text::kSendingPortNumberError);
    }
    recipient.port = static_cast<std::uint16_t>(port);
    return std::nullopt;
}

ConnectionFields connectionFieldsOf(const Recipient& recipient) {
    ConnectionFields fields;
    // An empty host is shown as four zeros in the address field, with the domain choice left off.
    if (recipient.host.empty()) {
        fields.addressText = "0.0.0.0";
    } else if (scanDottedNumbers(recipient.host)) {
        fields.addressText = displayText(recipient.host);
    } else {
        fields.domain = true;
        fields.domainText = displayText(recipient.host);
    }
    fields.loginId = displayText(recipient.loginId);
    fields.password = displayText(recipient.password);
    fields.port = std::to_string(recipient.port);
    return fields;
}

}  // namespace rx5::detailed
