#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_utility/detailed_settings/connection_fields.h"
#include "settings_utility/detailed_settings/exchange_table.h"
#include "settings_utility/detailed_settings/parameter_set.h"

// The rules of the "Detailed network Settings" editor: what its fields show when it opens, how
// values are encoded for the device, and the checks of "Send Settings" in their order.
namespace rx5::detailed {

// The value encoding of the settings body: a CP932 double-byte character becomes "%xx%yy",
// "=" "{" "}" "\" "%" "&" "+" become "%3d" "%7b" "%7d" "%5c" "%25" "%26" "%2b", a space
// "%26nbsp". "<", ">" and single-byte katakana (0xA0-0xDF) refuse the whole text, and so does
// a space when `refuseSpace` is set. Every other byte is copied.
std::optional<std::string> EncodeValue(std::string_view text, bool refuseSpace);

// True when the dotted text has four numbers, none above 255, not all zero.
bool CheckAddressText(std::string_view text);

// The "GMT" list: "-12:00" ... "00:00" ... "+12:00".
inline constexpr std::size_t kTimeDiffItemCount = 25;
inline constexpr std::size_t kTimeDiffZeroItem = 12;
std::string timeDiffItemText(std::size_t item);
// The item a stored time_diff opens on: its hour, or "00:00" for anything else.
std::size_t timeDiffItemOf(std::string_view stored);
// The value written for an item: no colon, a leading "+" as "%2b" ("+09:00" -> "%2b0900").
std::string timeDiffValueOf(std::size_t item);

// Whether this computer's address is among the login permission addresses.
enum class LocalListing { Listed, NotListed, NoAnswer };
// `adapterAddresses`: the computer's IPv4 addresses as dotted texts; empty when the list
// cannot be had, which gives no answer.
LocalListing IsLocalAddressListed(std::string_view a1, std::string_view a2, std::string_view a3,
                                  const std::optional<std::vector<std::string>>& adapterAddresses);

// An address field: four boxes, each blank or holding what was typed or set.
struct AddressField {
    std::array<std::string, 4> parts;

    int filledParts() const;
    bool blank() const { return filledParts() == 0; }
    // The four numbers joined by dots, a blank box read as 0 ("0.0.0.0" when all are blank).
    std::string text() const;
    // What the field holds after its text was set to `value`: the pieces between the dots.
    static AddressField showing(std::string_view value);
    bool operator==(const AddressField&) const = default;
};

// The fields whose check can fail with the input focus moved to them.
enum class EditorField {
    None,
    LoginId,
    LoginPassword,
    EssId,
    WepKey,
    HttpPort,
    FtpPort,
    DtpPort,
    SmtpServerName,
    PopServerName,
    PopUserId,
    PopPassword,
    PopPort,
};

// Everything the editor's fields hold, texts as typed (UTF-8).
struct EditorFields {
    AddressField ipAddress;
    AddressField subnetMask;
    AddressField gateway;
    std::string loginId;
    std::string loginPassword;
    bool dnsOn = false;
    AddressField dnsPrimary;
    AddressField dnsSecondary;
    bool wlanOn = false;
    std::string essId;
    bool wepHex = false;  // "Hexadecimal" chosen rather than "Character string"
    std::string wepKey;
    std::string httpPort;
    std::string ftpPort;
    std::string dtpPort;
    std::size_t timeDiffItem = kTimeDiffZeroItem;
    std::string smtpServerName;
    bool popOn = false;
    std::string popServerName;
    std::string popUserId;
    std::string popPassword;
    std::string popPort;
    bool ipBlockOn = false;
    std::array<AddressField, 3> permitted;
    ConnectionFields recipient;  // the "Recipient" group
    bool operator==(const EditorFields&) const = default;
};

// What the fields show when the editor opens with these values and this recipient.
EditorFields editorFieldsOf(const ParamValues& values, const Recipient& recipient);

struct SendCheckResult {
    enum class Outcome {
        Passed,    // the working copy is complete and the recipient updated
        Failed,    // `message` names the first failed check; `focus` the field to select
        Declined,  // the IP Block question was answered Cancel: stop without a word
    };
    Outcome outcome = Outcome::Passed;
    std::string message;
    EditorField focus = EditorField::None;
};

// Asks "not in the IP Block list, is that OK?"; true for OK.
using IpBlockQuestion = std::function<bool()>;
using LocalListingQuery =
    std::function<LocalListing(std::string_view, std::string_view, std::string_view)>;

// The checks of "Send Settings" in their order. Each value that passes is written into the
// working copy (encoded) and each recipient value into the recipient, so a press that fails
// part-way leaves the values of the steps that passed.
SendCheckResult runSendChecks(const EditorFields& fields, ParamValues& working,
                              Recipient& recipient, const LocalListingQuery& isLocalListed,
                              const IpBlockQuestion& acceptNotListed);

// The recipient check alone (the last step of "Send Settings", the only one of a restart).
std::optional<std::string> checkRecipient(const ConnectionFields& fields, Recipient& recipient);

}  // namespace rx5::detailed
