#pragma once

#include <optional>
#include <string>

#include "settings_utility/detailed_settings/exchange_table.h"

// The fields that name a device and its login, shared by the page and the editor.
namespace rx5::detailed {

// The connection fields of the page ("Settings" frame) or of the editor's "Recipient" group,
// texts as typed (UTF-8).
struct ConnectionFields {
    bool domain = false;  // "Domain" chosen rather than "IP Address"
    // When shown: an empty optional leaves that field as it is.
    std::optional<std::string> domainText;
    std::optional<std::string> addressText;  // the address field's text, blank parts read as 0
    std::string loginId;
    std::string password;
    std::string port;
    bool operator==(const ConnectionFields&) const = default;
};

// How a recipient's port text is read.
enum class PortRule {
    WholeText,   // the page: "%d" of the text; "Port Number Error"
    FirstSeven,  // the editor: the first 7 bytes; "Sending Port Number Error"
};

// Checks the connection fields in order (host, login ID, password, port) and writes each value
// into the recipient as soon as its own check has passed. The failed check's message, or
// nothing when all passed. The host's is-domain flag is the radios' business.
std::optional<std::string> acceptConnectionFields(const ConnectionFields& fields,
                                                  Recipient& recipient, PortRule portRule);

// The fields that show a recipient: its host in the domain text or the address field, as its
// form says (a host that reads as four numbers is an address).
ConnectionFields connectionFieldsOf(const Recipient& recipient);

}  // namespace rx5::detailed
