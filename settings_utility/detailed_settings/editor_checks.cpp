/*
 * Turns the editor's fields into the parameter values for a device, and stored values back into
 * fields. runSendChecks hands one snapshot of the fields to a SendChecks object, which takes them
 * in a fixed order, stores each accepted value in the working copy at once and stops at the first
 * refusal. The recipient's connection fields come last, through acceptConnectionFields. Because
 * values land as they pass, a failed or declined run leaves the working copy partly updated. In
 * the other direction editorFieldsOf fills the fields, supplying default ports and finding the
 * list position of the time difference.
 */
#include "settings_utility/detailed_settings/editor_checks.h"

#include <algorithm>

#include "common/address_text.h"
#include "common/cp932.h"
#include "common/message_template.h"
#include "common/translatable_text.h"
#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/messages.h"

namespace rx5::detailed {
namespace {

using Outcome = SendCheckResult::Outcome;

constexpr std::size_t kTimeDiffReach = 31;
constexpr std::size_t kShortAddressBytes = 7;

struct ByteCode {
    unsigned char byte;
    std::string_view code;
};
// Bytes that EncodeValue must not pass through as they are. '%' has to be among them, or a typed
// "%41" would look like a code already made; it becomes "%2541" instead.
constexpr std::array<ByteCode, 8> kByteCodes = {{
    {'=', "%3d"},
    {'{', "%7b"},
    {'}', "%7d"},
    {'\\', "%5c"},
    {'%', "%25"},
    {'&', "%26"},
    {'+', "%2b"},
    {' ', "%26nbsp"},
}};

// High half first, in lower case: 0x83 gives "%83" and 0xFC gives "%fc". The unsigned type
// matters, since a negative char would shift to an index outside the digits.
void appendPercentHex(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

std::string_view onOff(bool on) {
    return on ? "on" : "off";
}

// Finds double-byte characters in the login ID and password, which EncodeValue would otherwise
// accept and write as percent codes. Single-byte katakana have no lead byte and are left for
// EncodeValue to refuse.
bool hasLeadByte(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return isCp932LeadByte(static_cast<unsigned char>(c)); });
}

// A port field's number: an optional sign, then digits; an empty text gives 0.
bool portInRange(std::string_view text) {
    const std::int64_t number = scanDecimal(text).value_or(0);
    return number != 0 && number <= 65535;
}

// Runs the checks of "Send Settings" on one snapshot of the fields.
class SendChecks final {
public:
    SendChecks(const EditorFields& fields, ParamValues& working, Recipient& recipient,
               const LocalListingQuery& isLocalListed, const IpBlockQuestion& acceptNotListed)
        : m_fields(fields),
          m_working(working),
          m_recipient(recipient),
          m_isLocalListed(isLocalListed),
          m_acceptNotListed(acceptNotListed) {}

    // Each step in the || chains records its own result in m_result before returning false, and ||
    // stops there, so later fields are neither checked nor stored. The order thus decides which
    // message appears when several fields are wrong. A new step must keep to this: a bare false
    // would return a result that nobody filled in.
    SendCheckResult run() {
        if (!requiredAddress(m_fields.ipAddress, kIpAddrSelf,
                             QT_TRANSLATE_NOOP("rx5", "IP Address Error")) ||
            !requiredAddress(m_fields.subnetMask, kIpNetMask,
                             QT_TRANSLATE_NOOP("rx5", "Subnet Mask Error"))) {
            return m_result;
        }
        // Compares the stored texts rather than the fields, so it has to follow the two calls that
        // write them.
        if (!checkIpAndMaskOfWorkingCopy()) {
            return failed(QT_TRANSLATE_NOOP("rx5", "Address Setting Error"));
        }
        if (!optionalAddress(m_fields.gateway, kGatewayAddr,
                             QT_TRANSLATE_NOOP("rx5", "Gateway Setting Error")) ||
            !deviceLoginId() || !devicePassword()) {
            return m_result;
        }
        // The switch does not excuse its addresses: they are checked even with DNS off, so a
        // half-filled one stops the send either way.
        m_working[kDnsEnable] = onOff(m_fields.dnsOn);
        if (!optionalAddress(m_fields.dnsPrimary, kDnsServer1Addr,
                             QT_TRANSLATE_NOOP("rx5", "DNS server address(Primary) Error")) ||
            !optionalAddress(m_fields.dnsSecondary, kDnsServer2Addr,
                             QT_TRANSLATE_NOOP("rx5", "DNS server address(Secondary) Error"))) {
            return m_result;
        }
        m_working[kWlanEnable] = onOff(m_fields.wlanOn);
        if (!limitedText(m_fields.essId,
                         {QT_TRANSLATE_NOOP("rx5", "ESS-ID"), EditorField::EssId, kWlanGroupId}, 32,
                         QT_TRANSLATE_NOOP(
                             "rx5", "The ESS-ID should contain no more than 32 characters.")) ||
            !wepKey() ||
            !port(m_fields.httpPort, "HTTP Port", EditorField::HttpPort, kHttpPort,
                  QT_TRANSLATE_NOOP("rx5", "HTTP Port Number is abnormal")) ||
            !port(m_fields.ftpPort, "FTP Port", EditorField::FtpPort, kFtpPort,
                  QT_TRANSLATE_NOOP("rx5", "FTP Port Number is abnormal")) ||
            !port(m_fields.dtpPort, "DTP Port", EditorField::DtpPort, kDtpPort,
                  QT_TRANSLATE_NOOP("rx5", "DTP Port Number is abnormal")) ||
            !limitedText(
                m_fields.smtpServerName,
                {QT_TRANSLATE_NOOP("rx5", "SMTP Server Name"), EditorField::SmtpServerName,
                 kSmtpServerName},
                63,
                QT_TRANSLATE_NOOP(
                    "rx5", "The SMTP server name should contain no more than 63 characters."))) {
            return m_result;
        }
        m_working[kPop3Enable] = onOff(m_fields.popOn);
        if (!limitedText(
                m_fields.popServerName,
                {QT_TRANSLATE_NOOP("rx5", "POP Server Name"), EditorField::PopServerName,
                 kPop3ServerName},
                63,
                QT_TRANSLATE_NOOP(
                    "rx5", "The POP Server Name should contain no more than 63 characters.")) ||
            !limitedText(
                m_fields.popUserId,
                {QT_TRANSLATE_NOOP("rx5", "POP User ID"), EditorField::PopUserId, kPop3UserId}, 47,
                QT_TRANSLATE_NOOP("rx5",
                                  "The POP User ID should contain no more than 47 characters.")) ||
            !limitedText(
                m_fields.popPassword,
                {QT_TRANSLATE_NOOP("rx5", "POP Password"), EditorField::PopPassword, kPop3Passwd},
                31,
                QT_TRANSLATE_NOOP("rx5",
                                  "The POP Password should contain no more than 31 characters.")) ||
            !popPort()) {
            return m_result;
        }
        // The three addresses are checked and stored whether or not the block is on. ipBlock comes
        // after them because it reads them back from the working copy.
        m_working[kIpBlockEnable] = onOff(m_fields.ipBlockOn);
        if (!optionalAddress(m_fields.permitted[0], kIpbClient1Addr,
                             QT_TRANSLATE_NOOP("rx5", "Login Permission address 1 is abnormal.")) ||
            !optionalAddress(m_fields.permitted[1], kIpbClient2Addr,
                             QT_TRANSLATE_NOOP("rx5", "Login Permission address 2 is abnormal.")) ||
            !optionalAddress(m_fields.permitted[2], kIpbClient3Addr,
                             QT_TRANSLATE_NOOP("rx5", "Login Permission address 3 is abnormal.")) ||
            !ipBlock()) {
            return m_result;
        }
        // This step cannot fail, as timeDiffValueOf brings any position into the list's range.
        m_working[kTimeDiff] = timeDiffValueOf(m_fields.timeDiffItem);
        // The check returns a message without naming a field, so a refusal here carries no focus.
        // By this point all the parameter values are already in the working copy.
        if (auto problem = checkRecipient(m_fields.recipient, m_recipient)) {
            return failed(*problem);
        }
        return {};
    }

private:
    // A text field and where its value goes.
    struct TextField {
        std::string_view name;  // as the field's messages name it
        EditorField focus;
        std::size_t key;
    };

    SendCheckResult failed(std::string message, EditorField focus = EditorField::None) {
        m_result = {Outcome::Failed, std::move(message), focus};
        return m_result;
    }
    // The same as failed(), but it returns false so that a check can record its result and leave
    // the chain in one statement.
    bool fail(std::string message, EditorField focus = EditorField::None) {
        failed(std::move(message), focus);
        return false;
    }

    bool checkIpAndMaskOfWorkingCopy() const {
        return CheckIpAndMask(m_working[kIpAddrSelf], m_working[kIpNetMask]);
    }

    // "IP Address" and "Subnet Mask": all four boxes or none, and a usable address text.
    bool requiredAddress(const AddressField& field, std::size_t key, std::string_view message) {
        const int filled = field.filledParts();
        if ((filled != 0 && filled != 4) || !CheckAddressText(field.text())) {
            return fail(std::string(message));
        }
        m_working[key] = field.text();
        return true;
    }

    // The other address fields: blank means no address.
    bool optionalAddress(const AddressField& field, std::size_t key, std::string_view message) {
        // Clearing the value matters: otherwise the working copy would keep the address that the
        // user has just removed.
        if (field.blank()) {
            m_working[key].clear();
            return true;
        }
        if (field.filledParts() != 4) {
            return fail(std::string(message));
        }
        // Stored without CheckAddressText, so unlike in requiredAddress four typed zeros are
        // accepted.
        m_working[key] = field.text();
        return true;
    }

    // The typed text as device bytes; a character CP932 cannot hold is refused, never replaced.
    std::optional<std::string> toDevice(const std::string& typed, const TextField& field) {
        // The failure is recorded here, so callers just return false when the optional is empty.
        // An empty string is a different case: it is a valid conversion of an empty field.
        auto bytes = deviceText(typed);
        if (!bytes) {
            fail(notStorableMessage(field.name), field.focus);
        }
        return bytes;
    }

    bool encode(const std::string& bytes, bool refuseSpace, const TextField& field,
                std::string& encoded) {
        // A refusal leaves `encoded` untouched. Callers that pass a slot of the working copy
        // directly rely on this to keep its previous value.
        auto result = EncodeValue(bytes, refuseSpace);
        if (!result) {
            return fail(
                fillTemplate(text::kCannotInputPattern,
                             {refuseSpace ? text::kSpaceAndBrackets : text::kBrackets, field.name}),
                field.focus);
        }
        encoded = std::move(*result);
        return true;
    }

    bool deviceLoginId() {
        const TextField field{QT_TRANSLATE_NOOP("rx5", "Login ID"), EditorField::LoginId, kLoginId};
        const auto bytes = toDevice(m_fields.loginId, field);
        if (!bytes) {
            return false;
        }
        if (bytes->empty()) {
            return fail(QT_TRANSLATE_NOOP("rx5", "A Login ID is necessary"), field.focus);
        }
        // Measured before encoding, because codes lengthen the text: 15 '=' signs are within the
        // limit and are stored as 45 bytes.
        if (bytes->size() > 15) {
            return fail(QT_TRANSLATE_NOOP(
                            "rx5", "The Login ID contains too many characters.(up to 15 letters)"),
                        field.focus);
        }
        // Must come before encode, which accepts double-byte characters.
        if (hasLeadByte(*bytes)) {
            return fail(QT_TRANSLATE_NOOP("rx5", "Login ID Error!"), field.focus);
        }
        return encode(*bytes, true, field, m_working[kLoginId]);
    }

    bool devicePassword() {
        const TextField field{QT_TRANSLATE_NOOP("rx5", "Password"), EditorField::LoginPassword,
                              kLoginPasswd};
        const auto bytes = toDevice(m_fields.loginPassword, field);
        if (!bytes) {
            return false;
        }
        // Unlike the login ID, an empty password is accepted.
        if (bytes->size() > 15) {
            return fail(
                QT_TRANSLATE_NOOP("rx5", "Too many characters in Password.(up to 15 letters)"),
                field.focus);
        }
        if (hasLeadByte(*bytes)) {
            return fail(QT_TRANSLATE_NOOP("rx5", "Password Error!"), field.focus);
        }
        return encode(*bytes, true, field, m_working[kLoginPasswd]);
    }

    // A text of at most `limit` bytes, spaces allowed.
    bool limitedText(const std::string& typed, const TextField& field, std::size_t limit,
                     std::string_view tooLong) {
        const auto bytes = toDevice(typed, field);
        if (!bytes) {
            return false;
        }
        // The limit applies to the device bytes, not to what is stored: an ESS-ID of 32 '&' signs
        // passes and takes 96 bytes once encoded.
        if (bytes->size() > limit) {
            return fail(std::string(tooLong), field.focus);
        }
        return encode(*bytes, false, field, m_working[field.key]);
    }

    bool wepKey() {
        const TextField field{QT_TRANSLATE_NOOP("rx5", "Wireless LAN WEP KEY"), EditorField::WepKey,
                              kWlanWepKey};
        const auto bytes = toDevice(m_fields.wepKey, field);
        // Encoded into a local first, so that a key refused by the length or digit checks below
        // does not replace the stored one. Encoding also comes first among the checks, so a '<' in
        // the key is reported ahead of a wrong length.
        std::string encoded;
        if (!bytes || !encode(*bytes, false, field, encoded)) {
            return false;
        }
        // With the wireless LAN off, neither this block nor the next runs: a key of any length is
        // stored, and kWlanWepHex keeps the value it had.
        if (m_fields.wlanOn && !m_fields.wepHex) {
            if (bytes->size() != 0 && bytes->size() != 5 && bytes->size() != 13) {
                return fail(
                    QT_TRANSLATE_NOOP(
                        "rx5",
                        "Wireless LAN WEP KEY : The number of characters should be 0,5, or 13."),
                    field.focus);
            }
            m_working[kWlanWepHex] = "off";
        }
        if (m_fields.wlanOn && m_fields.wepHex) {
            // Two hex digits stand for one byte, so 10 and 26 digits match the 5 and 13 characters
            // of the other mode. Zero means no key.
            if (bytes->size() != 0 && bytes->size() != 10 && bytes->size() != 26) {
                return fail(
                    QT_TRANSLATE_NOOP(
                        "rx5",
                        "Wireless LAN WEP KEY :  The number of characters should be 0,10 or 26."),
                    field.focus);
            }
            m_working[kWlanWepHex] = "on";
            // all_of is true for an empty range, so an empty key passes the digit test too.
            const bool hexDigits = std::all_of(bytes->begin(), bytes->end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
            });
            if (!hexDigits) {
                return fail(QT_TRANSLATE_NOOP("rx5", "Wireless LAN WEP KEY - Key code error."),
                            field.focus);
            }
        }
        m_working[kWlanWepKey] = std::move(encoded);
        return true;
    }

    bool port(const std::string& typed, std::string_view name, EditorField focus, std::size_t key,
              std::string_view message) {
        const auto bytes = toDevice(typed, {name, focus, key});
        if (!bytes) {
            return false;
        }
        if (!portInRange(*bytes)) {
            return fail(std::string(message), focus);
        }
        // The text is stored, not the number read from it: "0080" is checked as 80 but keeps its
        // zeros.
        m_working[key] = *bytes;
        return true;
    }

    bool popPort() {
        const TextField field{QT_TRANSLATE_NOOP("rx5", "POP Port"), EditorField::PopPort,
                              kPop3Port};
        const auto bytes = toDevice(m_fields.popPort, field);
        if (!bytes) {
            return false;
        }
        // An empty field means the usual POP3 port here, whereas port() refuses it. editorFieldsOf
        // shows the same "110" for a missing value, so the two should change together.
        if (bytes->empty()) {
            m_working[kPop3Port] = "110";
            return true;
        }
        if (!portInRange(*bytes)) {
            return fail(QT_TRANSLATE_NOOP("rx5", "POP Port Number is abnormal."), field.focus);
        }
        m_working[kPop3Port] = *bytes;
        return true;
    }

    bool ipBlock() {
        if (!m_fields.ipBlockOn) {
            return true;
        }
        // These refer to the working copy, which the optionalAddress calls in run() have just
        // filled; a blank field is an empty string. The user is asked just when the query answers
        // NotListed. Both Listed and NoAnswer go through without a question.
        const std::string& a1 = m_working[kIpbClient1Addr];
        const std::string& a2 = m_working[kIpbClient2Addr];
        const std::string& a3 = m_working[kIpbClient3Addr];
        if (a1.empty() && a2.empty() && a3.empty()) {
            return fail(QT_TRANSLATE_NOOP("rx5", "Set Login Permission address."));
        }
        // The IP Block question (kIpBlockQuestion): Cancel ends the press without a word.
        if (m_isLocalListed(a1, a2, a3) == LocalListing::NotListed && !m_acceptNotListed()) {
            // A separate outcome with an empty message lets the caller tell a cancelled question
            // from a refused field.
            m_result = {Outcome::Declined, {}, EditorField::None};
            return false;
        }
        return true;
    }

    // The inputs are held by reference, and the working copy and recipient are changed in place.
    // The object must not outlive the caller's arguments, so it is made for a single run().
    const EditorFields& m_fields;
    ParamValues& m_working;
    Recipient& m_recipient;
    const LocalListingQuery& m_isLocalListed;
    const IpBlockQuestion& m_acceptNotListed;
    SendCheckResult m_result;
};

std::string numberText(std::string_view part) {
    // A box holds up to three digits; anything else set into it reads as 0, as the field does.
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return "0";
    }
    // The length test above keeps stoi to at most 999, so it cannot overflow. "007" becomes "7"
    // and "300" becomes "255".
    return std::to_string(std::min(std::stoi(std::string(part)), 255));
}

}  // namespace

// Goes through the bytes once: double-byte characters become two hex codes, refused bytes end the
// whole call with nothing, bytes in kByteCodes are replaced, and the rest are copied. "a=b" gives
// "a%3db". An empty text gives an empty string, which is a success.
std::optional<std::string> EncodeValue(std::string_view text, bool refuseSpace) {
    std::string out;
    // Three bytes for each input byte covers the hex codes. A space takes seven, and the string
    // then grows by itself.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The pair has to be taken together, because a second byte may look like something else on
        // its own. 0x82 0xA0 becomes "%82%a0", although a lone 0xA0 is refused below.
        if (isCp932LeadByte(byte)) {
            // The lead byte and the byte after it; a lead byte at the very end stands alone.
            appendPercentHex(out, byte);
            if (i + 1 < text.size()) {
                appendPercentHex(out, static_cast<unsigned char>(text[++i]));
            }
            continue;
        }
        // A space gets past this test only when refuseSpace is false, and then finds its code in
        // the table. The range 0xA0 to 0xDF takes in CP932's single-byte katakana.
        if ((byte == ' ' && refuseSpace) || byte == '<' || byte == '>' ||
            (byte >= 0xA0 && byte <= 0xDF)) {
            return std::nullopt;
        }
        const auto code = std::find_if(kByteCodes.begin(), kByteCodes.end(),
                                       [byte](const ByteCode& c) { return c.byte == byte; });
        if (code != kByteCodes.end()) {
            out += code->code;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

bool CheckAddressText(std::string_view text) {
    const auto numbers = scanDottedNumbers(text);
    if (!numbers) {
        return false;
    }
    // Texts from AddressField::text() are already capped at 255, so for the editor's own fields
    // the all-zero test is the one that can refuse. The range test matters for text from
    // elsewhere.
    const bool inRange =
        std::all_of(numbers->begin(), numbers->end(), [](auto n) { return n >= 0 && n <= 255; });
    const bool allZero =
        std::all_of(numbers->begin(), numbers->end(), [](auto n) { return n == 0; });
    return inRange && !allZero;
}

std::string timeDiffItemText(std::size_t item) {
    // Both sides are made signed before subtracting, since positions below the zero item would
    // wrap round as unsigned numbers. Three places below it gives "-03:00", nine above gives
    // "+09:00", and the item itself gives "00:00".
    const int hours = static_cast<int>(item) - static_cast<int>(kTimeDiffZeroItem);
    const int magnitude = hours < 0 ? -hours : hours;
    std::string text = hours < 0 ? "-" : (hours > 0 ? "+" : "");
    text += (magnitude < 10 ? "0" : "") + std::to_string(magnitude) + ":00";
    return text;
}

std::size_t timeDiffItemOf(std::string_view stored) {
    const std::string_view reach = stored.substr(0, kTimeDiffReach);
    // The hour is what stands before the first ':', so "+09:00" gives "+09" and the item nine
    // places above zero. The minutes are not read. Without a ':' the whole text counts as the
    // hour, and anything unreadable or beyond 12 hours either way selects the zero item.
    const std::string_view hour = reach.substr(0, reach.find(':'));
    const bool plain = std::all_of(hour.begin(), hour.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-';
    });
    if (!plain) {
        return kTimeDiffZeroItem;
    }
    const std::int64_t hours = scanDecimal(hour).value_or(0);
    if (hours > 12 || hours < -12) {
        return kTimeDiffZeroItem;
    }
    return static_cast<std::size_t>(hours + static_cast<std::int64_t>(kTimeDiffZeroItem));
}

std::string timeDiffValueOf(std::size_t item) {
    // The position is capped at the last item. "+09:00" then loses its ':' and becomes "%2b0900",
    // while "-03:00" becomes "-0300". The plus sign is coded by hand because this value does not
    // pass through EncodeValue.
    std::string text = timeDiffItemText(std::min(item, kTimeDiffItemCount - 1));
    std::erase(text, ':');
    if (text.starts_with('+')) {
        text = "%2b" + text.substr(1);
    }
    return text;
}

LocalListing IsLocalAddressListed(std::string_view a1, std::string_view a2, std::string_view a3,
                                  const std::optional<std::vector<std::string>>& adapterAddresses) {
    // No list at all differs from an empty one: the first gives NoAnswer, the second falls through
    // the loop to NotListed.
    if (!adapterAddresses) {
        return LocalListing::NoAnswer;
    }
    for (const std::string& address : *adapterAddresses) {
        if (address == a1 || address == a2 || address == a3) {
            return LocalListing::Listed;
        }
    }
    return LocalListing::NotListed;
}

int AddressField::filledParts() const {
    return static_cast<int>(
        std::count_if(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); }));
}

std::string AddressField::text() const {
    // Blank boxes count as 0, so callers that care about them must look at filledParts() first.
    return numberText(parts[0]) + "." + numberText(parts[1]) + "." + numberText(parts[2]) + "." +
           numberText(parts[3]);
}

// Cuts the value at its dots without checking the pieces. "192.168.1" fills three boxes and leaves
// the fourth blank, "1.2.3.4.5" loses its last number, and an empty value leaves all the boxes
// blank.
AddressField AddressField::showing(std::string_view value) {
    AddressField field;
    std::size_t start = 0;
    for (std::size_t i = 0; i < field.parts.size() && start <= value.size(); ++i) {
        const std::size_t dot = value.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? value.size() : dot;
        field.parts[i] = std::string(value.substr(start, end - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return field;
}

EditorFields editorFieldsOf(const ParamValues& values, const Recipient& recipient) {
    const auto shown = [&](std::size_t key) { return displayText(withoutLineEnds(values[key])); };
    const auto optionalAddress = [&](std::size_t key) {
        return values[key].size() < kShortAddressBytes ? AddressField{}
                                                       : AddressField::showing(values[key]);
    };
    const auto orDefault = [&](std::size_t key, const char* fallback) {
        // The fallback covers a missing value alone; a stored port is shown as it is, even if the
        // send checks would refuse it.
        return values[key].empty() ? std::string(fallback) : shown(key);
    };
    EditorFields fields;
    fields.ipAddress = AddressField::showing(values[kIpAddrSelf]);
    fields.subnetMask = AddressField::showing(values[kIpNetMask]);
    fields.gateway = optionalAddress(kGatewayAddr);
    fields.loginId = shown(kLoginId);
    fields.loginPassword = shown(kLoginPasswd);
    // Just the exact text "on" counts, here and for the other switches, so a missing value shows
    // as off.
    fields.dnsOn = values[kDnsEnable] == "on";
    fields.dnsPrimary = optionalAddress(kDnsServer1Addr);
    fields.dnsSecondary = optionalAddress(kDnsServer2Addr);
    fields.wlanOn = values[kWlanEnable] == "on";
    fields.essId = shown(kWlanGroupId);
    fields.wepHex = values[kWlanWepHex] == "on";
    fields.wepKey = shown(kWlanWepKey);
    fields.httpPort = orDefault(kHttpPort, "80");
    fields.ftpPort = orDefault(kFtpPort, "21");
    fields.dtpPort = orDefault(kDtpPort, "20");
    fields.timeDiffItem = timeDiffItemOf(values[kTimeDiff]);
    fields.smtpServerName = shown(kSmtpServerName);
    fields.popOn = values[kPop3Enable] == "on";
    fields.popServerName = shown(kPop3ServerName);
    fields.popUserId = shown(kPop3UserId);
    fields.popPassword = shown(kPop3Passwd);
    fields.popPort = orDefault(kPop3Port, "110");
    fields.ipBlockOn = values[kIpBlockEnable] == "on";
    fields.permitted = {optionalAddress(kIpbClient1Addr), optionalAddress(kIpbClient2Addr),
                        optionalAddress(kIpbClient3Addr)};

    // The recipient's isDomain flag picks the field here, whereas connectionFieldsOf goes by the
    // form of the host. A host flagged as a domain is shown as one even if it reads as four
    // numbers.
    ConnectionFields& to = fields.recipient;
    if (recipient.host.empty()) {
        to.addressText = "0.0.0.0";
    } else if (recipient.isDomain) {
        to.domain = true;
        to.domainText = displayText(recipient.host);
    } else {
        to.addressText = displayText(recipient.host);
    }
    to.loginId = displayText(recipient.loginId);
    to.password = displayText(recipient.password);
    to.port = std::to_string(recipient.port);
    return fields;
}

SendCheckResult runSendChecks(const EditorFields& fields, ParamValues& working,
                              Recipient& recipient, const LocalListingQuery& isLocalListed,
                              const IpBlockQuestion& acceptNotListed) {
    // The temporary lasts until run() has returned its result by value, so none of its references
    // is used after the call.
    return SendChecks(fields, working, recipient, isLocalListed, acceptNotListed).run();
}

std::optional<std::string> checkRecipient(const ConnectionFields& fields, Recipient& recipient) {
    return acceptConnectionFields(fields, recipient, PortRule::FirstSeven);
}

}  // namespace rx5::detailed
