#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The RX-5's 26 detailed network parameters: their keys in the device's order, the labels the
// settings list shows, and the parameter text the device serves. Texts are CP932 bytes.
namespace rx5::detailed {

inline constexpr std::size_t kParamCount = 26;

// Numbers of the parameters: the device's own order, in which values are handed around.
enum ParamIndex : std::size_t {
    kIpAddrSelf,
    kIpNetMask,
    kGatewayAddr,
    kLoginId,
    kLoginPasswd,
    kDnsEnable,
    kDnsServer1Addr,
    kDnsServer2Addr,
    kWlanEnable,
    kWlanGroupId,
    kWlanWepKey,
    kWlanWepHex,
    kHttpPort,
    kFtpPort,
    kDtpPort,
    kSmtpServerName,
    kPop3Enable,
    kPop3ServerName,
    kPop3UserId,
    kPop3Passwd,
    kPop3Port,
    kIpBlockEnable,
    kIpbClient1Addr,
    kIpbClient2Addr,
    kIpbClient3Addr,
    kTimeDiff,
};

// ParamItem: one key of the parameter table.
struct ParamItem {
    std::string_view key;
};

// The parameter table's keys, in the device's order.
extern const std::array<ParamItem, kParamCount> kParamItems;

// ParamLabel: one key of the display label table with its label in the settings list.
struct ParamLabel {
    std::string_view key;
    std::string_view label;  // the text of the settings list's first column
    bool replace = true;     // only a set flag lets the send file take an edited value
};

// The display label table, in its own order (login_id first).
extern const std::array<ParamLabel, kParamCount> kParamLabels;

// One value per parameter, indexed by ParamIndex.
using ParamValues = std::array<std::string, kParamCount>;

// The first parameter whose key begins the line (case-sensitive; the byte after the key is not
// looked at, so "login_idx=1" is a login_id line). No key begins another, so order is moot.
std::optional<std::size_t> findParamIndex(std::string_view line);
// The same lookup in the display label table.
const ParamLabel* findParamLabel(std::string_view line);

// The value of a line whose key has `keyLength` bytes: the line without CR and LF bytes, from
// the byte after the separator on. Empty when the line is no longer than the key.
std::string lineValue(std::string_view line, std::size_t keyLength);

// `text` without its CR and LF bytes.
std::string withoutLineEnds(std::string_view text);

// One line of a settings file: its bytes without the line end, and whether it had one.
struct TextLine {
    std::string_view text;
    bool ended = false;
};

// Splits a text into whole lines: a line ends with LF, optionally preceded by CR; neither is
// part of the line. A last line without LF is a line too; an empty text has none.
std::vector<TextLine> splitLines(std::string_view text);

// The login the device reports in its parameter text (the first "login_id" and "login_passwd"
// anywhere in the response). Empty when either key is missing or a line end comes before the
// value starts. A value runs to the next CR or LF, within 2048 bytes from its key's start.
struct LoginValues {
    std::string loginId;
    std::string password;
};
std::optional<LoginValues> loginValuesOf(std::string_view response);

// The send file made from the reception file: each line that begins with a key becomes
// key "=" value (CR and LF removed) CR LF; every other line is copied, its line end as CR LF
// (a last line without a line end stays without).
std::string makeSendText(std::string_view receptionText, const ParamValues& values);

}  // namespace rx5::detailed
