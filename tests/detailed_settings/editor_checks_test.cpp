/*
 * Runs the send checks on filled-in editor forms and compares the outcome, message, focused field,
 * stored parameter values and recipient with fixed expectations. Most of these tests take
 * passingFields(), damage or adjust some fields and hand the form to runChecks(), which calls
 * runSendChecks with stubbed callbacks and returns what it left behind in a CheckRun. The tables
 * therefore depend on that base form passing: if it stopped doing so, failures would show up in
 * tests that have nothing to do with the cause. The last tests call the smaller rules directly:
 * value encoding, address texts, the local address lookup, time difference items and the
 * conversion of stored values into opening fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "settings_utility/detailed_settings/editor_checks.h"

namespace rx5::detailed {
namespace {

using Outcome = SendCheckResult::Outcome;

// Puts the four parts into the field without judging them, so the tables can build half-filled or
// all-zero addresses as easily as good ones.
AddressField address(std::array<std::string, 4> parts) {
    return {std::move(parts)};
}

// Fields that pass every check.
EditorFields passingFields() {
    // Fields not set below keep their defaults, and the tests rely on that: the gateway, both DNS
    // servers and the permission addresses are blank, and the switches for DNS, wireless LAN, POP
    // and IP Block are off.
    EditorFields f;
    // With the mask below, the host part is 20. The address cases change just this last part: 0
    // turns it into the network address and 255 into the broadcast address.
    f.ipAddress = address({"192", "168", "1", "20"});
    f.subnetMask = address({"255", "255", "255", "0"});
    f.loginId = "admin";
    f.loginPassword = "secret";
    f.httpPort = "80";
    f.ftpPort = "21";
    f.dtpPort = "20";
    f.popPort = "110";
    // The order is: domain chosen, domain text, address text, login ID, password, port. Here the
    // address is chosen, so the domain text has no value.
    f.recipient = {false, std::nullopt, "192.168.1.20", "admin", "secret", "80"};
    return f;
}

// What one run of the checks leaves behind. The working values and the recipient are filled in by
// runSendChecks as it goes, so after a failure they show how far it got.
struct CheckRun {
    SendCheckResult result;
    ParamValues working;
    Recipient recipient;
    // Counts calls of the question callback, which lets a test tell "passed without asking" from
    // "asked and answered OK".
    int questions = 0;
};

// Runs the checks once on a fresh working copy and recipient, so nothing carries over between
// calls. With the default arguments this computer counts as listed, so the IP Block question does
// not come up unless a test passes another listing.
CheckRun runChecks(const EditorFields& fields, LocalListing listing = LocalListing::Listed,
                   bool answerOk = true) {
    CheckRun run;
    // A marker that the checks themselves do not produce: they store "on" or "off" here while the
    // wireless LAN is on. If "opened" is still there afterwards, the step left the key type alone.
    run.working[kWlanWepHex] = "opened";
    // The first callback replaces the adapter lookup and ignores the three addresses it is given;
    // the second replaces the question to the user. The second holds a reference to run, which is
    // valid because the questions are asked during this call.
    run.result = runSendChecks(
        fields, run.working, run.recipient,
        [listing](std::string_view, std::string_view, std::string_view) { return listing; },
        [&run, answerOk] {
            ++run.questions;
            return answerOk;
        });
    return run;
}

// Shared starts of the refusal messages; the cases append the field's label, such as " (Login
// ID)". The login fields refuse a space as well, while the other texts accept one and encode it,
// hence two versions.
const std::string kLoginRefusal = "The character(s) below cannot be input.\nSpace < >\n";
const std::string kTextRefusal = "The character(s) below cannot be input.\n< >\n";

// Covers the steps one at a time. The number that starts a case name is the step it is meant to
// stop at, and the form is otherwise in order, so the message can be traced to that single change.
TEST(SendChecks, EachStepFailsWithItsMessageAndFocus) {
    using F = EditorField;
    struct Case {
        const char* name;
        // Edits a fresh passing form in place. The cases use generic lambdas, which std::function
        // instantiates for EditorFields.
        std::function<void(EditorFields&)> change;
        std::string message;
        // The field that should receive the focus. Faults in the address fields and in the
        // recipient expect None.
        EditorField focus;
    };
    // Messages are compared byte for byte, including their uneven spacing: the hexadecimal key
    // length message has two spaces after the colon, the character key one has one. For the login
    // texts, length is tested before content, then double-byte characters, then single characters
    // that are refused or cannot be converted.
    const Case cases[] = {
        {"1 IP Address with three parts", [](auto& f) { f.ipAddress.parts[3].clear(); },
         "IP Address Error", F::None},
        {"2 IP Address blank", [](auto& f) { f.ipAddress = {}; }, "IP Address Error", F::None},
        {"2 IP Address all zero",
         [](auto& f) {
             f.ipAddress = address({"0", "0", "0", "0"});
         },
         "IP Address Error", F::None},
        {"3 Subnet Mask with three parts", [](auto& f) { f.subnetMask.parts[0].clear(); },
         "Subnet Mask Error", F::None},
        {"4 Subnet Mask blank", [](auto& f) { f.subnetMask = {}; }, "Subnet Mask Error", F::None},
        {"5 network address", [](auto& f) { f.ipAddress.parts[3] = "0"; }, "Address Setting Error",
         F::None},
        {"5 broadcast address", [](auto& f) { f.ipAddress.parts[3] = "255"; },
         "Address Setting Error", F::None},
        {"5 host mask", [](auto& f) { f.subnetMask.parts[3] = "255"; }, "Address Setting Error",
         F::None},
        {"6 Gateway with two parts",
         [](auto& f) {
             // A gateway may be blank or complete; two parts out of four is neither.
             f.gateway = address({"192", "168", "", ""});
         },
         "Gateway Setting Error", F::None},
        {"7 Login ID empty", [](auto& f) { f.loginId.clear(); }, "A Login ID is necessary",
         F::LoginId},
        {"8 Login ID of 16 bytes", [](auto& f) { f.loginId = "0123456789abcdef"; },
         "The Login ID contains too many characters.(up to 15 letters)", F::LoginId},
        {"9 Login ID with a double-byte character", [](auto& f) { f.loginId = "adminあ"; },
         "Login ID Error!", F::LoginId},
        {"10 Login ID with a space", [](auto& f) { f.loginId = "ab c"; },
         kLoginRefusal + " (Login ID)", F::LoginId},
        {"10 Login ID with single-byte katakana", [](auto& f) { f.loginId = "ｱdmin"; },
         kLoginRefusal + " (Login ID)", F::LoginId},
        {"10 Login ID CP932 cannot hold", [](auto& f) { f.loginId = "a😀"; },
         "The Login ID contains a character that the device cannot store.", F::LoginId},
        {"11 Password of 16 bytes", [](auto& f) { f.loginPassword = "0123456789abcdef"; },
         "Too many characters in Password.(up to 15 letters)", F::LoginPassword},
        {"12 Password with a double-byte character", [](auto& f) { f.loginPassword = "パス"; },
         "Password Error!", F::LoginPassword},
        {"13 Password with '<'", [](auto& f) { f.loginPassword = "a<b"; },
         kLoginRefusal + " (Password)", F::LoginPassword},
        {"13 Password CP932 cannot hold", [](auto& f) { f.loginPassword = "ü"; },
         "The Password contains a character that the device cannot store.", F::LoginPassword},
        {"15 DNS primary with one part", [](auto& f) { f.dnsPrimary.parts[0] = "8"; },
         "DNS server address(Primary) Error", F::None},
        {"16 DNS secondary with three parts",
         [](auto& f) {
             f.dnsSecondary = address({"8", "8", "4", ""});
         },
         "DNS server address(Secondary) Error", F::None},
        {"18 ESS-ID of 33 bytes", [](auto& f) { f.essId = std::string(33, 'e'); },
         "The ESS-ID should contain no more than 32 characters.", F::EssId},
        {"19 ESS-ID with single-byte katakana", [](auto& f) { f.essId = "Office ｶ"; },
         kTextRefusal + " (ESS-ID)", F::EssId},
        {"20 WEP key with '>' while the wireless LAN is off", [](auto& f) { f.wepKey = "a>b"; },
         kTextRefusal + " (Wireless LAN WEP KEY)", F::WepKey},
        {"21 character key of 6 bytes",
         [](auto& f) {
             // The length rule applies while the wireless LAN is on. With it off, a 6-byte key
             // passes, whereas the '>' of the case above is refused even then.
             f.wlanOn = true;
             f.wepKey = "abcdef";
         },
         "Wireless LAN WEP KEY : The number of characters should be 0,5, or 13.", F::WepKey},
        {"22 hexadecimal key of 11 bytes",
         [](auto& f) {
             f.wlanOn = true;
             f.wepHex = true;
             // Eleven valid digits, so that the length alone is at fault (0, 10 and 26 are
             // accepted).
             f.wepKey = "0123456789a";
         },
         "Wireless LAN WEP KEY :  The number of characters should be 0,10 or 26.", F::WepKey},
        {"23 hexadecimal key with G",
         [](auto& f) {
             f.wlanOn = true;
             f.wepHex = true;
             // Ten bytes, an accepted length, so the run gets past the length check and stops at
             // the G.
             f.wepKey = "012345678G";
         },
         "Wireless LAN WEP KEY - Key code error.", F::WepKey},
        {"25 HTTP port 0", [](auto& f) { f.httpPort = "0"; }, "HTTP Port Number is abnormal",
         F::HttpPort},
        {"25 HTTP port 65536", [](auto& f) { f.httpPort = "65536"; },
         "HTTP Port Number is abnormal", F::HttpPort},
        {"25 HTTP port empty", [](auto& f) { f.httpPort.clear(); }, "HTTP Port Number is abnormal",
         F::HttpPort},
        {"26 FTP port 0", [](auto& f) { f.ftpPort = "0"; }, "FTP Port Number is abnormal",
         F::FtpPort},
        {"27 DTP port 99999", [](auto& f) { f.dtpPort = "99999"; }, "DTP Port Number is abnormal",
         F::DtpPort},
        {"28 SMTP server of 64 bytes", [](auto& f) { f.smtpServerName = std::string(64, 's'); },
         "The SMTP server name should contain no more than 63 characters.", F::SmtpServerName},
        {"29 SMTP server with '<'", [](auto& f) { f.smtpServerName = "<mail>"; },
         kTextRefusal + " (SMTP Server Name)", F::SmtpServerName},
        {"31 POP server of 64 bytes", [](auto& f) { f.popServerName = std::string(64, 'p'); },
         "The POP Server Name should contain no more than 63 characters.", F::PopServerName},
        {"32 POP server with '>'", [](auto& f) { f.popServerName = "pop>"; },
         kTextRefusal + " (POP Server Name)", F::PopServerName},
        {"33 POP user of 48 bytes", [](auto& f) { f.popUserId = std::string(48, 'u'); },
         "The POP User ID should contain no more than 47 characters.", F::PopUserId},
        {"34 POP user with katakana", [](auto& f) { f.popUserId = "ﾕｰｻﾞ"; },
         kTextRefusal + " (POP User ID)", F::PopUserId},
        {"35 POP password of 32 bytes", [](auto& f) { f.popPassword = std::string(32, 'w'); },
         "The POP Password should contain no more than 31 characters.", F::PopPassword},
        {"36 POP password with '<'", [](auto& f) { f.popPassword = "<"; },
         kTextRefusal + " (POP Password)", F::PopPassword},
        {"37 POP port 0", [](auto& f) { f.popPort = "0"; }, "POP Port Number is abnormal.",
         F::PopPort},
        {"37 POP port 65536", [](auto& f) { f.popPort = "65536"; }, "POP Port Number is abnormal.",
         F::PopPort},
        {"39 permission address 1 with one part", [](auto& f) { f.permitted[0].parts[1] = "1"; },
         "Login Permission address 1 is abnormal.", F::None},
        {"40 permission address 2 with two parts",
         [](auto& f) {
             // The gap is in the middle: the filled parts matter, not whether the text ends early.
             f.permitted[1] = address({"1", "", "", "2"});
         },
         "Login Permission address 2 is abnormal.", F::None},
        {"41 permission address 3 with three parts",
         [](auto& f) {
             f.permitted[2] = address({"1", "2", "3", ""});
         },
         "Login Permission address 3 is abnormal.", F::None},
        {"42 IP Block on without addresses", [](auto& f) { f.ipBlockOn = true; },
         "Set Login Permission address.", F::None},
        {"45 recipient domain of 73 bytes",
         [](auto& f) {
             // The base recipient is given by address and has no domain text, so the case has to
             // switch to a domain as well as supply the overlong one.
             f.recipient.domain = true;
             f.recipient.domainText = std::string(73, 'd');
         },
         "Too many characters in Domain", F::None},
        {"45 recipient login ID of 16 bytes",
         [](auto& f) { f.recipient.loginId = "0123456789abcdef"; },
         "Too many characters in Login ID", F::None},
        {"45 recipient password of 16 bytes",
         [](auto& f) { f.recipient.password = "0123456789abcdef"; },
         "Too many characters in Password", F::None},
        {"45 recipient port 0", [](auto& f) { f.recipient.port = "0"; },
         "Sending Port Number Error", F::None},
        {"45 recipient port 65536", [](auto& f) { f.recipient.port = "65536"; },
         "Sending Port Number Error", F::None},
        {"45 recipient port read from its first 7 bytes",
         [](auto& f) { f.recipient.port = "12345678"; }, "Sending Port Number Error", F::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, since the change would otherwise leak into the next one.
        EditorFields fields = passingFields();
        c.change(fields);
        const CheckRun run = runChecks(fields);
        EXPECT_EQ(run.result.outcome, Outcome::Failed);
        EXPECT_EQ(run.result.message, c.message);
        EXPECT_EQ(run.result.focus, c.focus);
        EXPECT_EQ(run.questions, 0);
    }
}

// The window's messages follow the order of the checks: with every field wrong at once, the
// first check fails; with that one put right, the next, and so on. Swapping any two checks
// changes which message comes first at some step.
TEST(SendChecks, ChecksRunInTheirOrder) {
    // One fault and the message it causes. The position in the list below is part of the
    // expectation.
    struct Step {
        std::function<void(EditorFields&)> breakIt;
        std::string message;
    };
    // Listed in the order in which the checks run. A new check needs its entry at the matching
    // place, and its fault must not set off the message of an entry above it, because the later
    // faults are present while the earlier ones are being tested.
    const std::vector<Step> steps = {
        {[](auto& f) { f.ipAddress.parts[3].clear(); }, "IP Address Error"},
        {[](auto& f) { f.subnetMask.parts[0].clear(); }, "Subnet Mask Error"},
        {[](auto& f) { f.ipAddress.parts[3] = "0"; }, "Address Setting Error"},
        {[](auto& f) {
             f.gateway = address({"192", "168", "", ""});
         },
         "Gateway Setting Error"},
        {[](auto& f) { f.loginId.clear(); }, "A Login ID is necessary"},
        {[](auto& f) { f.loginPassword = "0123456789abcdef"; },
         "Too many characters in Password.(up to 15 letters)"},
        {[](auto& f) { f.dnsPrimary.parts[0] = "8"; }, "DNS server address(Primary) Error"},
        {[](auto& f) {
             f.dnsSecondary = address({"8", "8", "4", ""});
         },
         "DNS server address(Secondary) Error"},
        {[](auto& f) { f.essId = std::string(33, 'e'); },
         "The ESS-ID should contain no more than 32 characters."},
        {[](auto& f) { f.wepKey = "a>b"; }, kTextRefusal + " (Wireless LAN WEP KEY)"},
        {[](auto& f) {
             // These three settings come from a later step than the '>' above. When both are
             // applied, that step overwrites the key with "a>b" and its message wins; once it is
             // put right, the 6 bytes set here are what fails.
             f.wlanOn = true;
             // Selects the character key rule, whose message names 0, 5 and 13; the hexadecimal
             // rule has a different text.
             f.wepHex = false;
             f.wepKey = "abcdef";
         },
         "Wireless LAN WEP KEY : The number of characters should be 0,5, or 13."},
        {[](auto& f) { f.httpPort = "0"; }, "HTTP Port Number is abnormal"},
        {[](auto& f) { f.ftpPort = "0"; }, "FTP Port Number is abnormal"},
        {[](auto& f) { f.dtpPort = "0"; }, "DTP Port Number is abnormal"},
        {[](auto& f) { f.smtpServerName = "<mail>"; }, kTextRefusal + " (SMTP Server Name)"},
        {[](auto& f) { f.popServerName = "pop>"; }, kTextRefusal + " (POP Server Name)"},
        {[](auto& f) { f.popUserId = std::string(48, 'u'); },
         "The POP User ID should contain no more than 47 characters."},
        {[](auto& f) { f.popPassword = "<"; }, kTextRefusal + " (POP Password)"},
        {[](auto& f) { f.popPort = "0"; }, "POP Port Number is abnormal."},
        {[](auto& f) { f.permitted[0].parts[1] = "1"; }, "Login Permission address 1 is abnormal."},
        {[](auto& f) {
             f.permitted[1] = address({"1", "", "", "2"});
         },
         "Login Permission address 2 is abnormal."},
        {[](auto& f) {
             f.permitted[2] = address({"1", "2", "3", ""});
         },
         "Login Permission address 3 is abnormal."},
        {[](auto& f) { f.ipBlockOn = true; }, "Set Login Permission address."},
        {[](auto& f) {
             f.recipient.domain = true;
             f.recipient.domainText = std::string(73, 'd');
         },
         "Too many characters in Domain"},
        {[](auto& f) { f.recipient.loginId = "0123456789abcdef"; },
         "Too many characters in Login ID"},
        {[](auto& f) { f.recipient.password = "0123456789abcdef"; },
         "Too many characters in Password"},
        {[](auto& f) { f.recipient.port = "0"; }, "Sending Port Number Error"},
    };
    // Entries before first count as put right and are left out; those from first to the end are
    // applied together.
    for (std::size_t first = 0; first < steps.size(); ++first) {
        SCOPED_TRACE(steps[first].message);
        // Counting down with "i-- > first" visits size - 1 down to first itself. For first = 0,
        // the address step sets the last part to "0" and the very first step then clears it,
        // giving "IP Address Error"; for first = 2 the "0" stays and gives "Address Setting
        // Error".
        EditorFields fields = passingFields();
        // The later steps first, so that where two touch one field the earlier one's fault
        // is what the field holds.
        for (std::size_t i = steps.size(); i-- > first;)
            steps[i].breakIt(fields);
        EXPECT_EQ(runChecks(fields).result.message, steps[first].message);
    }
}

// Checks the accepting side of the limits and, for each case, the one stored value it affects.
// Together with the failing table this pins a limit from both sides, for example 15 bytes accepted
// and 16 refused for the login ID.
TEST(SendChecks, BoundariesPassAndValuesAreEncoded) {
    struct Case {
        const char* name;
        std::function<void(EditorFields&)> change;
        // Index into the working values of the entry to compare.
        std::size_t key;
        // The value in its encoded form, so it can be longer than what was typed: "a+b" is stored
        // as "a%2bb".
        std::string stored;
    };
    const Case cases[] = {
        {"login ID of 15 bytes", [](auto& f) { f.loginId = "0123456789abcde"; }, kLoginId,
         "0123456789abcde"},
        {"login ID a+b", [](auto& f) { f.loginId = "a+b"; }, kLoginId, "a%2bb"},
        {"empty device password", [](auto& f) { f.loginPassword.clear(); }, kLoginPasswd, ""},
        {"password of 15 bytes", [](auto& f) { f.loginPassword = "p=ssword%123456"; }, kLoginPasswd,
         "p%3dssword%25123456"},
        {"blank gateway", [](auto& f) { f.gateway = {}; }, kGatewayAddr, ""},
        {"gateway 0.0.0.0",
         [](auto& f) {
             // Kept as typed, unlike a blank gateway, which is stored as an empty string. The two
             // stay distinguishable in the stored values.
             f.gateway = address({"0", "0", "0", "0"});
         },
         kGatewayAddr, "0.0.0.0"},
        {"DNS on", [](auto& f) { f.dnsOn = true; }, kDnsEnable, "on"},
        {"ESS-ID Main Office", [](auto& f) { f.essId = "Main Office"; }, kWlanGroupId,
         "Main%26nbspOffice"},
        {"ESS-ID of 32 bytes", [](auto& f) { f.essId = std::string(32, 'e'); }, kWlanGroupId,
         std::string(32, 'e')},
        {"ESS-ID in Japanese", [](auto& f) { f.essId = "あ"; }, kWlanGroupId, "%82%a0"},
        {"wireless LAN off keeps the key type", [](auto& f) { f.wepKey = "123456"; }, kWlanWepHex,
         "opened"},
        {"character key of 0 bytes", [](auto& f) { f.wlanOn = true; }, kWlanWepHex, "off"},
        {"character key of 5 bytes",
         [](auto& f) {
             f.wlanOn = true;
             // The space counts as one of the 5 bytes. It is stored as "%26nbsp", so the value
             // grows to 11 bytes after the length check has been satisfied.
             f.wepKey = "ab de";
         },
         kWlanWepKey, "ab%26nbspde"},
        {"character key of 13 bytes",
         [](auto& f) {
             f.wlanOn = true;
             // The longer of the two character key lengths. The case looks at the key type, which
             // must change from the "opened" marker to "off".
             f.wepKey = "0123456789abc";
         },
         kWlanWepHex, "off"},
        {"hexadecimal key of 0 bytes",
         [](auto& f) {
             // An empty key is an accepted length for this type too, and the type is still
             // written.
             f.wlanOn = true;
             f.wepHex = true;
         },
         kWlanWepHex, "on"},
        {"hexadecimal key of 10 bytes",
         [](auto& f) {
             f.wlanOn = true;
             f.wepHex = true;
             f.wepKey = "0123456789";
         },
         kWlanWepKey, "0123456789"},
        {"hexadecimal key of 26 bytes",
         [](auto& f) {
             f.wlanOn = true;
             f.wepHex = true;
             // 26 digits in both cases: lower and upper case letters are accepted and stored
             // without being converted.
             f.wepKey = "0123456789abcdefABCDEF0123";
         },
         kWlanWepKey, "0123456789abcdefABCDEF0123"},
        {"HTTP port 65535", [](auto& f) { f.httpPort = "65535"; }, kHttpPort, "65535"},
        {"FTP port kept as typed", [](auto& f) { f.ftpPort = "0021"; }, kFtpPort, "0021"},
        {"SMTP server of 63 spaces", [](auto& f) { f.smtpServerName = std::string(63, ' '); },
         kSmtpServerName,
         [] {
             // The 63-byte limit applies to the typed text, not to the encoded one: 63 spaces
             // become 63 times the 7 characters of "%26nbsp", 441 in all, and must still pass.
             std::string encoded;
             for (int i = 0; i < 63; ++i) {
                 encoded += "%26nbsp";
             }
             return encoded;
         }()},
        {"POP server of 63 bytes", [](auto& f) { f.popServerName = std::string(63, 'p'); },
         kPop3ServerName, std::string(63, 'p')},
        {"POP user of 47 bytes", [](auto& f) { f.popUserId = std::string(47, 'u'); }, kPop3UserId,
         std::string(47, 'u')},
        {"POP password of 31 bytes", [](auto& f) { f.popPassword = std::string(31, 'w'); },
         kPop3Passwd, std::string(31, 'w')},
        {"empty POP port", [](auto& f) { f.popPort.clear(); }, kPop3Port, "110"},
        {"POP on", [](auto& f) { f.popOn = true; }, kPop3Enable, "on"},
        {"time +09:00", [](auto& f) { f.timeDiffItem = 21; }, kTimeDiff, "%2b0900"},
        {"time -12:00", [](auto& f) { f.timeDiffItem = 0; }, kTimeDiff, "-1200"},
        {"time -05:00", [](auto& f) { f.timeDiffItem = 7; }, kTimeDiff, "-0500"},
        {"time 00:00", [](auto& f) { f.timeDiffItem = 12; }, kTimeDiff, "0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFields fields = passingFields();
        c.change(fields);
        const CheckRun run = runChecks(fields);
        // Prints the message of the check that stopped the run, which otherwise would not be seen
        // when a case that should pass fails.
        EXPECT_EQ(run.result.outcome, Outcome::Passed) << run.result.message;
        EXPECT_EQ(run.working[c.key], c.stored);
    }
}

// Compares the whole working copy instead of single entries, so a value written to the wrong place
// is noticed as well.
TEST(SendChecks, APassingPressFillsTheWorkingCopyAndTheRecipient) {
    EditorFields fields = passingFields();
    // Both a domain and an address are given; the domain is chosen, so the host must be
    // "dev.example". The port's leading zeros fill 7 bytes and must still read as 80.
    fields.recipient = {true, "dev.example", "1.2.3.4", "Admin", "pw", "0000080"};
    const CheckRun run = runChecks(fields);
    ASSERT_EQ(run.result.outcome, Outcome::Passed);
    // Positional, in the order of the parameter indices: inserting or moving a parameter means
    // changing this list too. "opened" is the marker from runChecks, untouched because the
    // wireless LAN is off, and "0000" is the time difference of a form that never set one.
    const ParamValues expected = {"192.168.1.20",
                                  "255.255.255.0",
                                  "",
                                  "admin",
                                  "secret",
                                  "off",
                                  "",
                                  "",
                                  "off",
                                  "",
                                  "",
                                  "opened",
                                  "80",
                                  "21",
                                  "20",
                                  "",
                                  "off",
                                  "",
                                  "",
                                  "",
                                  "110",
                                  "off",
                                  "",
                                  "",
                                  "",
                                  "0000"};
    EXPECT_EQ(run.working, expected);
    EXPECT_EQ(run.recipient.host, "dev.example");
    EXPECT_EQ(run.recipient.loginId, "Admin");  // the recipient's login is not encoded
    EXPECT_EQ(run.recipient.password, "pw");
    EXPECT_EQ(run.recipient.port, 80);
}

// The checks store values as they go and do not roll back. Callers therefore cannot treat the
// working copy or the recipient as unchanged after a failure.
TEST(SendChecks, AFailureLeavesTheValuesOfTheStepsThatPassed) {
    EditorFields fields = passingFields();
    fields.essId = "Main Office";
    // Two faults at once: the port is checked before the recipient, so the first run must report
    // the port and the second, with the port put right, the password.
    fields.httpPort = "0";
    fields.recipient.password = "0123456789abcdef";
    CheckRun run = runChecks(fields);
    EXPECT_EQ(run.result.message, "HTTP Port Number is abnormal");
    EXPECT_EQ(run.working[kWlanGroupId], "Main%26nbspOffice");
    // The refused value itself is not stored; the entry is still empty, as runChecks created it.
    EXPECT_EQ(run.working[kHttpPort], "");

    fields.httpPort = "80";
    run = runChecks(fields);
    EXPECT_EQ(run.result.message, "Too many characters in Password");
    // Within the recipient the same rule holds: host and login ID come before the password and are
    // already filled in, while the refused password stays empty.
    EXPECT_EQ(run.recipient.host, "192.168.1.20");
    EXPECT_EQ(run.recipient.loginId, "admin");
    EXPECT_EQ(run.recipient.password, "");
}

// The question is due when IP Block is on and this computer is known not to be among the permitted
// addresses. An adapter lookup without an answer passes quietly, just like a listed computer.
TEST(SendChecks, IpBlockQuestion) {
    struct Case {
        const char* name;
        LocalListing listing;
        bool answerOk;
        Outcome outcome;
        int questions;
    };
    // The first two cases would answer Cancel, so they could not pass if the question were asked
    // and its answer used.
    const Case cases[] = {
        {"this computer is listed", LocalListing::Listed, false, Outcome::Passed, 0},
        {"the adapters cannot be listed", LocalListing::NoAnswer, false, Outcome::Passed, 0},
        {"not listed, OK", LocalListing::NotListed, true, Outcome::Passed, 1},
        {"not listed, Cancel", LocalListing::NotListed, false, Outcome::Declined, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFields fields = passingFields();
        fields.ipBlockOn = true;
        // One permitted address is enough for IP Block, and it may be the third with the first two
        // blank.
        fields.permitted[2] = address({"10", "0", "0", "3"});
        const CheckRun run = runChecks(fields, c.listing, c.answerOk);
        EXPECT_EQ(run.result.outcome, c.outcome);
        // Cancelling is an outcome of its own, not a failure, so it brings no message with it.
        EXPECT_TRUE(run.result.message.empty());
        EXPECT_EQ(run.questions, c.questions);
        // Also holds for the cancelled case: the addresses have been stored by the time the answer
        // arrives.
        EXPECT_EQ(run.working[kIpbClient3Addr], "10.0.0.3");
    }
    // With IP Block off nothing is asked, whatever the addresses.
    EXPECT_EQ(runChecks(passingFields(), LocalListing::NotListed, false).questions, 0);
}

// Works on CP932 bytes. A lead byte (0x81 to 0x9f, 0xe0 to 0xfc) takes the byte after it along,
// and both are written as codes; this keeps a trail byte such as 0x5c from being treated as a
// character of its own.
TEST(EncodeValue, BytesAndTheirCodes) {
    struct Case {
        std::string text;
        // Turns a space from an encoded character into a refused one, as the login texts need.
        bool refuseSpace;
        // No value means the text is refused. That differs from an empty string, which is the
        // valid result for empty text.
        std::optional<std::string> encoded;
    };
    // A space becomes "%26nbsp" and '&' becomes "%26", so " & " yields "%26nbsp%26%26nbsp". Bytes
    // 0xa0 to 0xdf, where the single-byte katakana lie, are refused, while 0x80, 0xfd to 0xff and
    // control bytes go through unchanged.
    const Case cases[] = {
        {"mail.example", false, "mail.example"},
        {"Main Office & Lab", false, "Main%26nbspOffice%26nbsp%26%26nbspLab"},
        {"a=b+c", false, "a%3db%2bc"},
        {"50%", false, "50%25"},
        {"{x}\\", false, "%7bx%7d%5c"},
        {"-_.:/?#;'\"", false, "-_.:/?#;'\""},
        {"\x82\xa0", false, "%82%a0"},                // あ
        {"\x83\x5c", false, "%83%5c"},                // ソ: the trail byte is not '\'
        {"\x81\x60\x81\x3d", false, "%81%60%81%3d"},  // each pair whole
        {"\xe0\x40\xfc\x4b", false, "%e0%40%fc%4b"},  // the last lead bytes
        {"a\x82", false, "a%82"},                     // a lead byte at the very end
        {"\x80\xfd\xfe\xff\x7f\x01", false, "\x80\xfd\xfe\xff\x7f\x01"},
        {"\xa0", false, std::nullopt},
        {"\xb1", false, std::nullopt},  // single-byte katakana
        {"\xdf", false, std::nullopt},
        {"a<b", false, std::nullopt},
        {"a>b", false, std::nullopt},
        {"a b", true, std::nullopt},
        {"ab", true, "ab"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeValue(c.text, c.refuseSpace), c.encoded) << c.text;
    }
}

TEST(EditorRules, AddressTextsAndLocalAddresses) {
    const std::pair<const char*, bool> addresses[] = {
        {"192.168.1.20", true},
        {"0.0.0.1", true},
        {"255.255.255.255", true},
        {"0.0.0.0", false},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"", false},
        {"a.b.c.d", false},
    };
    for (const auto& [text, valid] : addresses) {
        EXPECT_EQ(CheckAddressText(text), valid) << text;
    }

    const std::vector<std::string> adapters = {"192.168.1.5", "10.0.0.2"};
    // A match with any one of the three addresses is enough; here it is the second, and the blank
    // ones do not get in the way.
    EXPECT_EQ(IsLocalAddressListed("", "10.0.0.2", "", adapters), LocalListing::Listed);
    EXPECT_EQ(IsLocalAddressListed("10.0.0.20", "", "", adapters), LocalListing::NotListed);
    // An empty list is a real answer, "not listed". A missing list, below, means the adapters
    // could not be read and gives NoAnswer, which does not lead to the question.
    EXPECT_EQ(IsLocalAddressListed("", "", "", std::vector<std::string>{}),
              LocalListing::NotListed);
    EXPECT_EQ(IsLocalAddressListed("10.0.0.2", "", "", std::nullopt), LocalListing::NoAnswer);

    // A text that ends in a dot leaves the fourth part empty instead of dropping it or filling in
    // a zero.
    EXPECT_EQ(AddressField::showing("192.168.1.").parts,
              (std::array<std::string, 4>{"192", "168", "1", ""}));
    EXPECT_EQ(AddressField::showing("").filledParts(), 0);
    EXPECT_EQ(AddressField::showing("").text(), "0.0.0.0");
    EXPECT_EQ(address({"10", "", "7", ""}).text(), "10.0.7.0");
}

// Items are whole hours from -12 to +12, so the hour is the item number minus 12: item 21 is
// +09:00.
TEST(EditorRules, TimeDifferenceItems) {
    EXPECT_EQ(timeDiffItemText(0), "-12:00");
    EXPECT_EQ(timeDiffItemText(11), "-01:00");
    EXPECT_EQ(timeDiffItemText(12), "00:00");
    EXPECT_EQ(timeDiffItemText(21), "+09:00");
    EXPECT_EQ(timeDiffItemText(24), "+12:00");
    // The stored text is read as a leading number of hours: minutes are dropped ("+05:30" gives
    // +05:00) and trailing characters ignored ("5-" gives +05:00). Texts without a leading number
    // and hours beyond 12 fall back to 00:00. That includes "+0900", read as 900, and the encoded
    // "%2b0900", which the send checks themselves store.
    const std::pair<const char*, const char*> opening[] = {
        {"+09:00", "+09:00"}, {"+9:00", "+09:00"}, {"+05:30", "+05:00"}, {"-12:00", "-12:00"},
        {"12", "+12:00"},     {"-0", "00:00"},     {"abc", "00:00"},     {"+13:00", "00:00"},
        {"-13", "00:00"},     {"", "00:00"},       {"%2b0900", "00:00"}, {"+0900", "00:00"},
        {"+-5", "00:00"},     {"5-", "+05:00"},
    };
    for (const auto& [stored, item] : opening) {
        // Compared as text so that a failure shows hours instead of item numbers; the lines above
        // have already tied some items to their texts.
        EXPECT_EQ(timeDiffItemText(timeDiffItemOf(stored)), item) << stored;
    }
}

// Covers the opposite direction: turning stored parameter values and a recipient into the fields
// the editor opens with.
TEST(EditorRules, OpeningValues) {
    ParamValues values;
    values[kIpAddrSelf] = "192.168.1.20";
    values[kIpNetMask] = "255.255.255.0";
    values[kGatewayAddr] = "0.0.0";  // shorter than 7 bytes: blank
    // Seven bytes, the shortest a dotted address can be, so it is shown as four zeros and not as
    // blank.
    values[kDnsServer1Addr] = "0.0.0.0";
    // Line breaks are taken out on the way to the field, which must read "admin".
    values[kLoginId] = "adm\r\nin";
    values[kDnsEnable] = "on";
    values[kWlanEnable] = "ON";  // not exactly "on"
    values[kWlanWepHex] = "on";
    values[kWlanGroupId] = "\x83\x81\x83\x43\x83\x93";  // メイン
    values[kHttpPort] = "8080";
    values[kTimeDiff] = "+9:00";
    const EditorFields f = editorFieldsOf(values, Recipient{});
    EXPECT_EQ(f.ipAddress, address({"192", "168", "1", "20"}));
    EXPECT_TRUE(f.gateway.blank());
    EXPECT_EQ(f.dnsPrimary, address({"0", "0", "0", "0"}));
    EXPECT_TRUE(f.dnsSecondary.blank());
    EXPECT_EQ(f.loginId, "admin");
    EXPECT_TRUE(f.dnsOn);
    EXPECT_FALSE(f.wlanOn);
    EXPECT_TRUE(f.wepHex);
    EXPECT_EQ(f.essId, "メイン");
    EXPECT_EQ(f.httpPort, "8080");
    // The FTP, DTP and POP ports were left empty in the stored values, so these are the defaults
    // filled in for them.
    EXPECT_EQ(f.ftpPort, "21");
    EXPECT_EQ(f.dtpPort, "20");
    EXPECT_EQ(f.popPort, "110");
    EXPECT_EQ(f.timeDiffItem, 21u);

    struct Case {
        Recipient recipient;
        ConnectionFields fields;
    };
    // The chosen kind gets the host text, and the other text has no value at all instead of an
    // empty one. A default recipient opens with port "0", which the send checks refuse until it is
    // changed.
    const Case cases[] = {
        {{}, {false, std::nullopt, "0.0.0.0", "", "", "0"}},
        {{"dev.example", "id", "pw", 8080, true},
         {true, "dev.example", std::nullopt, "id", "pw", "8080"}},
        {{"10.0.0.7", "id", "pw", 80, false}, {false, std::nullopt, "10.0.0.7", "id", "pw", "80"}},
        // "IP Address" chosen for a domain host: the host goes into the address field.
        {{"dev.example", "id", "", 80, false},
         {false, std::nullopt, "dev.example", "id", "", "80"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editorFieldsOf(values, c.recipient).recipient, c.fields) << c.recipient.host;
    }
}

}  // namespace
}  // namespace rx5::detailed
