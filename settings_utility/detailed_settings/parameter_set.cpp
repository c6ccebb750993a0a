/*
 * Holds the parameter tables and the code that reads and rewrites the "key=value" text. splitLines
 * cuts the text into lines, and the two find functions match a line to its table entry by the key
 * it begins with. makeSendText joins these steps to put edited values into a received text while
 * keeping its other lines. loginValuesOf works apart from them, searching the raw response for its
 * two keys.
 */
#include "settings_utility/detailed_settings/parameter_set.h"

#include <algorithm>

#include "common/translatable_text.h"

namespace rx5::detailed {

// Positions must match ParamIndex: findParamIndex returns a position here that is used to index
// ParamValues and is compared with the enum. "login_id", for example, stands at 3, the value of
// kLoginId.
const std::array<ParamItem, kParamCount> kParamItems = {{
    {"ip_addr_self"},     {"ip_net_mask"},      {"gateway_addr"},     {"login_id"},
    {"login_passwd"},     {"dns_enable"},       {"dns_server1_addr"}, {"dns_server2_addr"},
    {"wlan_enable"},      {"wlan_group_id"},    {"wlan_wep_key"},     {"wlan_wep_hex"},
    {"http_port"},        {"ftp_port"},         {"dtp_port"},         {"smtp_server_name"},
    {"pop3_enable"},      {"pop3_server_name"}, {"pop3_user_id"},     {"pop3_passwd"},
    {"pop3_port"},        {"ip_block_enable"},  {"ipb_client1_addr"}, {"ipb_client2_addr"},
    {"ipb_client3_addr"}, {"time_diff"},
}};

// This order differs from ParamIndex, so a position here must not be used as a parameter number.
// Entries are found by key, and findParamLabel returns pointers into this table, which stay valid
// while the program runs.
const std::array<ParamLabel, kParamCount> kParamLabels = {{
    {"login_id", QT_TRANSLATE_NOOP("rx5", "Login ID"), true},
    {"ip_net_mask", QT_TRANSLATE_NOOP("rx5", "Subnet Mask"), true},
    {"gateway_addr", QT_TRANSLATE_NOOP("rx5", "Gateway Address"), true},
    {"login_passwd", QT_TRANSLATE_NOOP("rx5", "Login Password"), true},
    {"ip_addr_self", QT_TRANSLATE_NOOP("rx5", "IP Address"), true},
    {"dns_enable", QT_TRANSLATE_NOOP("rx5", "DNS Settings"), true},
    {"dns_server1_addr", QT_TRANSLATE_NOOP("rx5", "DNS Server Address(primary)"), true},
    {"dns_server2_addr", QT_TRANSLATE_NOOP("rx5", "DNS Server Address(secondary)"), true},
    {"wlan_enable", QT_TRANSLATE_NOOP("rx5", "Wireless LAN Settings"), true},
    {"wlan_group_id", QT_TRANSLATE_NOOP("rx5", "Wireless LAN ESS-ID"), true},
    {"wlan_wep_key", QT_TRANSLATE_NOOP("rx5", "Wireless LAN WEP Key Code"), true},
    {"wlan_wep_hex", QT_TRANSLATE_NOOP("rx5", "Wireless LAN WEP Key Type(Hexa)"), true},
    {"http_port", QT_TRANSLATE_NOOP("rx5", "HTTP Port"), true},
    {"ftp_port", QT_TRANSLATE_NOOP("rx5", "FTP Port"), true},
    {"dtp_port", QT_TRANSLATE_NOOP("rx5", "Dtp Port"), true},
    {"smtp_server_name", QT_TRANSLATE_NOOP("rx5", "SMTP Server Name"), true},
    {"pop3_enable", QT_TRANSLATE_NOOP("rx5", "POP Before SMTP"), true},
    {"pop3_server_name", QT_TRANSLATE_NOOP("rx5", "POP Server Name"), true},
    {"pop3_user_id", QT_TRANSLATE_NOOP("rx5", "POP User ID"), true},
    {"pop3_passwd", QT_TRANSLATE_NOOP("rx5", "POP Password"), true},
    {"pop3_port", QT_TRANSLATE_NOOP("rx5", "POP Port Number"), true},
    {"ip_block_enable", QT_TRANSLATE_NOOP("rx5", "IP Block"), true},
    {"ipb_client1_addr", QT_TRANSLATE_NOOP("rx5", "Login Permission Address 1"), true},
    {"ipb_client2_addr", QT_TRANSLATE_NOOP("rx5", "Login Permission Address 2"), true},
    {"ipb_client3_addr", QT_TRANSLATE_NOOP("rx5", "Login Permission Address 3"), true},
    {"time_diff", QT_TRANSLATE_NOOP("rx5", "Time Difference"), true},
}};

namespace {

constexpr std::size_t kLoginReach = 2048;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The value after `key` at its first occurrence, or nothing (see loginValuesOf).
std::optional<std::string> valueAfterKey(std::string_view response, std::string_view key) {
    // For "login_id=abc\r\n" the key starts at 0 and has 8 bytes, so the value starts at 9. The
    // scan stops at the CR, at 12, and bytes 9 to 11 give "abc".
    const std::size_t keyStart = response.find(key);
    if (keyStart == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t valueStart = keyStart + key.size() + 1;
    // The reach counts from the key's start, so the key and separator use part of it: a login_id
    // value is cut after 2048 - 9 = 2039 bytes.
    const std::size_t reachEnd = std::min(response.size(), keyStart + kLoginReach);
    std::size_t end = keyStart;
    while (end < reachEnd && !isLineEnd(response[end])) {
        ++end;
    }
    // "login_id\r\n" ends at 8, before the value's start at 9, and counts as missing.
    // "login_id=\r\n" ends at 9 and gives an empty value, which is present.
    if (end < valueStart) {
        return std::nullopt;
    }
    return std::string(response.substr(valueStart, end - valueStart));
}

}  // namespace

std::string withoutLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [](char c) { return !isLineEnd(c); });
    return result;
}

// The result is a ParamIndex number, because the keys are tried in table order and that order is
// the enum's.
std::optional<std::size_t> findParamIndex(std::string_view line) {
    for (std::size_t i = 0; i < kParamItems.size(); ++i) {
        if (line.starts_with(kParamItems[i].key)) {
            return i;
        }
    }
    return std::nullopt;
}

const ParamLabel* findParamLabel(std::string_view line) {
    for (const ParamLabel& label : kParamLabels) {
        if (line.starts_with(label.key)) {
            return &label;
        }
    }
    return nullptr;
}

std::string lineValue(std::string_view line, std::size_t keyLength) {
    const std::string bare = withoutLineEnds(line);
    // With keyLength 9, "http_port=80" has 12 bytes and gives "80" from byte 10. "http_port=" has
    // only 10 and gives an empty text. The separator byte is skipped without being checked.
    if (bare.size() <= keyLength + 1) {
        return {};
    }
    return bare.substr(keyLength + 1);
}

// The lines are views into `text`, so its buffer must outlive them; callers that keep a line copy
// it to a string.
std::vector<TextLine> splitLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({text.substr(start), false});
            break;
        }
        std::size_t end = lf;
        // The test against `start` keeps an empty line from looking at the byte before it, which
        // belongs to the previous line or lies before the text. Only one CR is taken off, so
        // "a\r\r\n" keeps "a\r".
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.push_back({text.substr(start, end - start), true});
        start = lf + 1;
    }
    return lines;
}

std::optional<LoginValues> loginValuesOf(std::string_view response) {
    auto loginId = valueAfterKey(response, "login_id");
    if (!loginId) {
        return std::nullopt;
    }
    auto password = valueAfterKey(response, "login_passwd");
    if (!password) {
        return std::nullopt;
    }
    return LoginValues{std::move(*loginId), std::move(*password)};
}

std::string makeSendText(std::string_view receptionText, const ParamValues& values) {
    std::string out;
    out.reserve(receptionText.size() + 64);
    for (const TextLine& line : splitLines(receptionText)) {
        const ParamLabel* label = findParamLabel(line.text);
        const auto index = findParamIndex(line.text);
        // The label entry decides whether the line may be replaced, and the index picks the value
        // from ParamValues. Both are needed because the tables are ordered differently.
        if (label != nullptr && label->replace && index) {
            out += kParamItems[*index].key;
            out += '=';
            // A line end left inside a value would split it into two lines of the send file.
            out += withoutLineEnds(values[*index]);
            out += "\r\n";
            continue;
        }
        out += line.text;
        if (line.ended) {
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace rx5::detailed
