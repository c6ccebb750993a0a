/*
 * Checks that values survive the way from the editor to the device's encoding and back. Fields
 * pass the send checks and become a send text; that text is decoded, split into rows, turned into
 * values and put back into editor fields. The first two tests follow this whole path with
 * characters the encoding changes, while the later ones pin down the decoding of whole texts,
 * single values and time differences.
 */
#include <gtest/gtest.h>

#include "settings_utility/detailed_settings/editor_checks.h"
#include "settings_utility/detailed_settings/retrieval_controller.h"
#include "settings_utility/detailed_settings/typed_values.h"

namespace rx5::detailed {
namespace {

AddressField address(std::array<std::string, 4> parts) {
    return {std::move(parts)};
}

// Every field typed with the characters the encoding touches, where its checks allow them.
EditorFields typedFields() {
    EditorFields f;
    f.ipAddress = address({"10", "1", "2", "3"});
    f.subnetMask = address({"255", "255", "0", "0"});
    f.gateway = address({"10", "1", "0", "1"});
    f.loginId = "a&b%c+d={}\\";  // no space: the check refuses it
    f.loginPassword = "p%w+=&";
    f.dnsOn = true;
    f.dnsPrimary = address({"10", "1", "0", "2"});
    f.dnsSecondary = address({"10", "1", "0", "3"});
    f.wlanOn = true;
    // The last two characters come out as two Shift_JIS pairs, 93 FA 96 7B, as
    // EachSentValueComesBackAsTyped expects.
    f.essId = "Main Office & Lab 50%+= 日本";
    f.wepHex = false;
    f.wepKey = "key &%+={}\\ x";  // 13 bytes
    f.httpPort = "8080";
    f.ftpPort = "2121";
    f.dtpPort = "2020";
    f.smtpServerName = "mail & co%+={}\\.example 表";  // 0x95 0x5C: a trail byte of "\"
    f.popOn = true;
    f.popServerName = "pop server=1&2";
    f.popUserId = "user 表示&%+=";
    f.popPassword = "50%26nbsp & +=";  // what an encoded space looks like, typed
    f.popPort = "995";
    f.ipBlockOn = true;
    // The gap in the middle is deliberate: the second address must come back empty and the third
    // must not move up into its place.
    f.permitted = {address({"10", "1", "0", "9"}), AddressField{}, address({"10", "1", "0", "8"})};
    f.recipient = {false, std::nullopt, "10.1.2.3", "admin", "secret", "80"};
    return f;
}

// The device's parameter text: the 26 keys in its order, with a line no key names.
std::string receptionText() {
    std::string text;
    for (const ParamItem& item : kParamItems) {
        text += std::string(item.key) + "=old\r\n";
        // The foreign line sits among the known ones and holds text that looks encoded, so it
        // would show if decoding touched lines it should leave alone.
        if (item.key == "login_passwd") {
            text += "foo=1%25&nbsp\r\n";
        }
    }
    return text;
}

// working holds the values the checks produced and sendText the file contents made from them; a
// second send is compared on both.
struct Sent {
    ParamValues working;
    Recipient recipient;
    std::string sendText;
};

Sent send(const EditorFields& fields) {
    Sent sent;
    // The stubs answer Listed and true so that neither question holds up the checks. The fields
    // themselves must pass, or the message is reported.
    const auto result = runSendChecks(
        fields, sent.working, sent.recipient,
        [](std::string_view, std::string_view, std::string_view) { return LocalListing::Listed; },
        [] { return true; });
    EXPECT_EQ(result.outcome, SendCheckResult::Outcome::Passed) << result.message;
    sent.sendText = makeSendText(receptionText(), sent.working);
    return sent;
}

TEST(TypedValues, AHistoryEntrySentAgainSendsWhatWasSentFirst) {
    // Each time difference on offer is sent once, since its sign and colon are lost in the
    // encoding and have to be restored exactly.
    for (std::size_t item = 0; item < kTimeDiffItemCount; ++item) {
        SCOPED_TRACE(timeDiffItemText(item));
        EditorFields typed = typedFields();
        typed.timeDiffItem = item;
        const Sent first = send(typed);

        // The history file is a copy of the send file; the list and the editor take its values.
        const std::string restored = typedSettingsText(first.sendText);
        // The recipient is handed over separately, next to the values read from the text.
        const EditorFields reopened =
            editorFieldsOf(valuesOfRows(settingsRowsOf(restored)), first.recipient);
        EXPECT_EQ(reopened, typed);

        // Equal fields are not enough: the second send must also give the same bytes, or each
        // reuse of a history entry could shift the values a little.
        const Sent again = send(reopened);
        EXPECT_EQ(again.sendText, first.sendText);
        EXPECT_EQ(again.working, first.working);
    }
}

TEST(TypedValues, EachSentValueComesBackAsTyped) {
    const EditorFields typed = typedFields();
    const Sent sent = send(typed);
    const auto rows = settingsRowsOf(typedSettingsText(sent.sendText));
    // The foo line gives no row, while a key with an empty value keeps its row.
    ASSERT_EQ(rows.size(), kParamCount);
    const ParamValues values = valuesOfRows(rows);
    EXPECT_EQ(values[kLoginId], "a&b%c+d={}\\");
    EXPECT_EQ(values[kLoginPasswd], "p%w+=&");
    EXPECT_EQ(values[kWlanGroupId], "Main Office & Lab 50%+= \x93\xfa\x96\x7b");
    EXPECT_EQ(values[kWlanWepKey], "key &%+={}\\ x");
    // The second byte of the last character is 5C, the code of a backslash. It has to stay with
    // its lead byte 95 and not be treated as a character of its own.
    EXPECT_EQ(values[kSmtpServerName], "mail & co%+={}\\.example \x95\x5c");
    EXPECT_EQ(values[kPop3UserId], "user \x95\x5c\x8e\xa6&%+=");
    // The typed text contains the very sequence that stands for a space, so it comes back intact
    // only if "%" and "&" were encoded on the way out.
    EXPECT_EQ(values[kPop3Passwd], "50%26nbsp & +=");
    EXPECT_EQ(values[kTimeDiff], "00:00");
    EXPECT_EQ(values[kIpAddrSelf], "10.1.2.3");
    EXPECT_EQ(values[kIpbClient2Addr], "");
    EXPECT_EQ(values[kWlanWepHex], "off");
    EXPECT_EQ(values[kPop3Port], "995");
}

TEST(TypedValues, OtherLinesAndCodesStayAsTheyAre) {
    // The foo line keeps its codes, while login_idx is decoded, a%26b giving a&b. Blank lines and
    // empty values stay, and the last line gets no line end added.
    EXPECT_EQ(typedSettingsText("ip_addr_self=10.0.0.1\r\n"
                                "foo=1%25&nbsp\r\n"
                                "\r\n"
                                "wlan_group_id=\r\n"
                                "login_idx=a%26b\r\n"
                                "time_diff=-0530"),
              "ip_addr_self=10.0.0.1\r\n"
              "foo=1%25&nbsp\r\n"
              "\r\n"
              "wlan_group_id=\r\n"
              "login_idx=a&b\r\n"
              "time_diff=-05:30");
    EXPECT_EQ(typedSettingsText(""), "");
}

TEST(TypedValues, DecodingTakesOnlyTheEncodingsCodes) {
    // Decoding goes over the text once: in %2526nbsp the %25 becomes "%", and the result %26nbsp
    // is not read again as a space. Codes the encoding does not use, such as %41 or %20, stay as
    // written, as do cut-off ones such as %2. %95%5c is taken as one two-byte character, and the
    // %40 after it is left alone.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Main%26nbspOffice", "Main Office"},
        {"%3d%7b%7d%5c%25%26%2b", "={}\\%&+"},
        {"%3D%7B%7D%5C%25%26%2B%26NBSP", "={}\\%&+ "},
        {"%2526nbsp", "%26nbsp"},
        {"%82%a0", "\x82\xa0"},
        {"%95%5c%40", "\x95\x5c%40"},
        {"%82", "\x82"},
        {"%41%20%0d%0a", "%41%20%0d%0a"},
        {"50%", "50%"},
        {"%2", "%2"},
        {"%zz", "%zz"},
        {"%26nbs", "&nbs"},
        {"10.0.0.1", "10.0.0.1"},
        {"", ""},
    };
    for (const auto& [encoded, typed] : cases) {
        EXPECT_EQ(decodeValue(encoded), typed) << encoded;
    }
}

TEST(TypedValues, TimeDifferenceGetsItsColonAndSign) {
    // A value is rewritten if it has four digits, alone or after an encoded plus or a minus:
    // %2b0500 gives +05:00. With a plain plus, as in +0900, or with too few digits it is returned
    // unchanged.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"%2b0500", "+05:00"}, {"%2B1200", "+12:00"}, {"-1200", "-12:00"},
        {"0000", "00:00"},     {"+09:00", "+09:00"},  {"+0900", "+0900"},
        {"%2b05", "%2b05"},    {"abc", "abc"},        {"", ""},
    };
    for (const auto& [written, typed] : cases) {
        EXPECT_EQ(timeDiffAsTyped(written), typed) << written;
        // The general decoder must give the same result when it is told the key is the time
        // difference.
        EXPECT_EQ(typedValue(kTimeDiff, written), typed) << written;
    }
}

}  // namespace
}  // namespace rx5::detailed
