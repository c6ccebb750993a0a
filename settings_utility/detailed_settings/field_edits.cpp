/*
 * Sets one editor field from a key and a text value. editField() looks the key up in the parameter
 * table and hands the matching field to a setter for its kind: address, switch, digits, text or
 * time difference. The setters return nothing on success and a message on refusal, and they assign
 * only after the value has passed, so a refused edit leaves the field as it was.
 */
#include "settings_utility/detailed_settings/field_edits.h"

#include <algorithm>

namespace rx5::detailed {
namespace {

// True for an empty text too, which lets setDigits() blank a field and setAddress() accept an
// empty box.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> setAddress(AddressField& field, std::string_view key,
                                      std::string_view value) {
    // Filled apart from `field`, so an error in a later part does not leave half an address
    // behind. An empty value skips the loop and blanks all four boxes.
    AddressField typed;
    if (!value.empty()) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < typed.parts.size(); ++i) {
            const std::size_t dot = value.find('.', start);
            const bool last = i + 1 == typed.parts.size();
            // Each part but the last must be followed by a dot, and the last must not be. "1.2.3"
            // fails at the third part, which has no dot after it, and "1.2.3.4.5" at the fourth,
            // which has one. "10..0.1" passes with its second box blank.
            if (last != (dot == std::string_view::npos)) {
                return std::string(key) + " takes four parts separated by dots";
            }
            const std::string_view part =
                value.substr(start, last ? std::string_view::npos : dot - start);
            // The tests run in this order for std::stoi: at most three digits cannot overflow it,
            // and an empty part, on which it would throw, never reaches it. The part is stored as
            // typed, so "007" keeps its zeros.
            if (part.size() > 3 || !allDigits(part) ||
                (!part.empty() && std::stoi(std::string(part)) > 255)) {
                return std::string(key) + " takes parts of 0 to 255 (or empty for a blank box)";
            }
            typed.parts[i] = std::string(part);
            // After the last part `dot` is npos and this wraps to 0, which does no harm because
            // the loop ends there.
            start = dot + 1;
        }
    }
    field = typed;
    return std::nullopt;
}

std::optional<std::string> setSwitch(bool& on, std::string_view key, std::string_view value) {
    // The match is exact, so "On" or "1" is refused.
    if (value != "on" && value != "off") {
        return std::string(key) + " takes on or off";
    }
    on = value == "on";
    return std::nullopt;
}

std::optional<std::string> setDigits(std::string& field, std::string_view key,
                                     std::string_view value) {
    // Only the characters are tested, not the range: "99999" is accepted here as a port.
    if (!allDigits(value)) {
        return std::string(key) + " takes digits only";
    }
    field = std::string(value);
    return std::nullopt;
}

std::optional<std::string> setText(std::string& field, std::string_view key,
                                   std::string_view value) {
    // Line breaks are the only thing refused; an empty text is accepted and clears the field.
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return std::string(key) + " takes one line of text";
    }
    field = std::string(value);
    return std::nullopt;
}

std::optional<std::string> setTimeDiff(std::size_t& item, std::string_view value) {
    for (std::size_t i = 0; i < kTimeDiffItemCount; ++i) {
        // The value must equal the list text in full, sign and leading zero included: "+09:00"
        // selects item 21, while "9:00" matches nothing.
        if (timeDiffItemText(i) == value) {
            item = i;
            return std::nullopt;
        }
    }
    return "time_diff takes one of -12:00, -11:00, ... 00:00, +01:00, ... +12:00";
}

}  // namespace

std::optional<std::string> editField(EditorFields& f, std::string_view key,
                                     std::string_view value) {
    const auto index = findParamIndex(key);
    // The spelling is compared again with the table entry, so the key must match it exactly
    // whatever findParamIndex() accepts.
    if (!index || kParamItems[*index].key != key) {
        return "unknown key " + std::string(key);
    }
    switch (static_cast<ParamIndex>(*index)) {
        case kIpAddrSelf:
            return setAddress(f.ipAddress, key, value);
        case kIpNetMask:
            return setAddress(f.subnetMask, key, value);
        case kGatewayAddr:
            return setAddress(f.gateway, key, value);
        case kLoginId:
            return setText(f.loginId, key, value);
        case kLoginPasswd:
            return setText(f.loginPassword, key, value);
        case kDnsEnable:
            return setSwitch(f.dnsOn, key, value);
        case kDnsServer1Addr:
            return setAddress(f.dnsPrimary, key, value);
        case kDnsServer2Addr:
            return setAddress(f.dnsSecondary, key, value);
        case kWlanEnable:
            return setSwitch(f.wlanOn, key, value);
        case kWlanGroupId:
            return setText(f.essId, key, value);
        case kWlanWepKey:
            return setText(f.wepKey, key, value);
        case kWlanWepHex:
            return setSwitch(f.wepHex, key, value);
        case kHttpPort:
            return setDigits(f.httpPort, key, value);
        case kFtpPort:
            return setDigits(f.ftpPort, key, value);
        case kDtpPort:
            return setDigits(f.dtpPort, key, value);
        case kSmtpServerName:
            return setText(f.smtpServerName, key, value);
        case kPop3Enable:
            return setSwitch(f.popOn, key, value);
        case kPop3ServerName:
            return setText(f.popServerName, key, value);
        case kPop3UserId:
            return setText(f.popUserId, key, value);
        case kPop3Passwd:
            return setText(f.popPassword, key, value);
        case kPop3Port:
            return setDigits(f.popPort, key, value);
        case kIpBlockEnable:
            return setSwitch(f.ipBlockOn, key, value);
        case kIpbClient1Addr:
            // The three permitted clients are numbered from 1 in the keys and from 0 in the array.
            return setAddress(f.permitted[0], key, value);
        case kIpbClient2Addr:
            return setAddress(f.permitted[1], key, value);
        case kIpbClient3Addr:
            return setAddress(f.permitted[2], key, value);
        case kTimeDiff:
            return setTimeDiff(f.timeDiffItem, value);
    }
    // A parameter that is in the table but has no case above ends here and is reported like an
    // unknown key.
    return "unknown key " + std::string(key);
}

}  // namespace rx5::detailed
