/*
 * Fixes the text sent to the device and the way its answer is read. A command becomes a body, the
 * body gets a request line and headers, and the reply is searched for a marker with a number;
 * library result codes become texts for the user. The expected strings are written out in full, so
 * a change of a single byte fails a test.
 */
#include "xml_updater/system_command.h"

#include <gtest/gtest.h>

#include "xml_updater/result_texts.h"

namespace rx5::xmlupdate {
namespace {

// The two spaces before HTTP/1.1 are part of the expected text. Content-Length counts the body
// alone, here 33 bytes.
TEST(SystemRequest, IsTheRequestLineThreeHeadersAndTheBody) {
    EXPECT_EQ(systemRequest("ID=a&PW=b&MODE=4&ACT=&CODE=&DATA="),
              "POST /system.wcr  HTTP/1.1\r\n"
              "Content-Length: 33\r\n"
              "Connection: Keep-Alive\r\n"
              "Cache-Control: no-cache\r\n"
              "\r\n"
              "ID=a&PW=b&MODE=4&ACT=&CODE=&DATA=");
    // The text ends in three CR LF pairs: the end of the last header, the blank line, and the body
    // of 2 bytes that a poll sends.
    EXPECT_EQ(systemRequest("\r\n"),
              "POST /system.wcr  HTTP/1.1\r\nContent-Length: 2\r\nConnection: Keep-Alive\r\n"
              "Cache-Control: no-cache\r\n\r\n\r\n");
}

TEST(CommandBody, CarriesTheLoginAsTypedAndTheDeviceCode) {
    // A login with form characters goes out unchanged: the device compares it byte for byte.
    const CommandLogin login{"adm&1", "p=w%", "RX5M"};
    const std::pair<SystemCommand, const char*> cases[] = {
        {SystemCommand::DeviceInquiry, "ID=adm&1&PW=p=w%&MODE=4&ACT=&CODE=&DATA="},
        {SystemCommand::FtpPortOn, "ID=adm&1&PW=p=w%&MODE=2&ACT=21&CODE=svr_ftp_port&DATA=21"},
        {SystemCommand::UpdateMark, "ID=adm&1&PW=p=w%&MODE=2&ACT=21&CODE=user9&DATA=UPDATE"},
        {SystemCommand::Restart, "ID=adm&1&PW=p=w%&MODE=3&ACT=1&CODE=&DATA="},
        {SystemCommand::Mode1, "ID=adm&1&PW=p=w%&MODE=1&ACT=1&CODE=&DATA="},
        {SystemCommand::FtpPortOff, "ID=adm&1&PW=p=w%&MODE=2&ACT=21&CODE=svr_ftp_port&DATA=0"},
        {SystemCommand::DeviceCodeBack, "ID=adm&1&PW=p=w%&MODE=2&ACT=21&CODE=user9&DATA=RX5M"},
        {SystemCommand::Poll, "\r\n"},
    };
    for (const auto& [command, body] : cases) {
        EXPECT_EQ(commandBody(command, login), body);
    }
    // An empty login keeps its field names, so the layout of the body stays the same.
    EXPECT_EQ(commandBody(SystemCommand::DeviceInquiry, {"", "", "RX5M"}),
              "ID=&PW=&MODE=4&ACT=&CODE=&DATA=");
}

// The number counts only if the marker begins at byte 1000 or earlier and at most 12 characters
// run from it to the end of the reply. RX5_Ret(0) with CR LF has 12 and gives 0; RX5_Ret(-2) with
// CR LF has 13 and gives -10. The first marker decides: RX5_Ret(3)RX5_Ret(4) has 20 characters and
// fails, though its second half alone would give 4.
TEST(ParseRetCode, ReadsTheFirstMarkerInReachOnly) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    struct Case {
        const char* name;
        std::string reply;
        int value;
    };
    const Case cases[] = {
        {"zero then CR LF", head + "RX5_Ret(0)\r\n", 0},
        {"minus one, nothing after", head + "RX5_Ret(-1)", -1},
        {"minus two then CR LF: 13 characters", head + "RX5_Ret(-2)\r\n", -10},
        {"minus two then CR", head + "RX5_Ret(-2)\r", -2},
        {"three digits: 12 characters", head + "RX5_Ret(123)", 123},
        {"no marker", head + "OK\r\n", -10},
        {"empty reply", "", -10},
        {"marker without a number", head + "RX5_Ret()", -10},
        {"marker with a letter", head + "RX5_Ret(x)\r\n", -10},
        {"marker alone", head + "RX5_Ret", -10},
        {"lower case marker", head + "rx5_ret(0)", -10},
        {"the first marker counts", head + "RX5_Ret(3)RX5_Ret(4)", -10},
        {"marker at byte 1000", std::string(1000, 'x') + "RX5_Ret(7)", 7},
        {"marker at byte 1001", std::string(1001, 'x') + "RX5_Ret(7)", -10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRetCode(c.reply), c.value) << c.name;
    }
}

TEST(ResultTexts, CoverTheLibraryCodesAndCallTheRestUnknown) {
    // 0 has no text of its own and falls to the unknown text, which -9 has as well.
    const std::pair<int, const char*> http[] = {
        {-1, "Network Parameter Error"}, {-2, "Socket Error"},
        {-3, "Connection Error"},        {-4, "Sending Error"},
        {-5, "Communication Time-out"},  {-6, "Reception Error"},
        {-7, "Response Error"},          {-8, "Memory Reserve Error"},
        {-9, "Return Value Unknown"},    {-10, "Internal Processing Error"},
        {0, "Return Value Unknown"},
    };
    for (const auto& [code, text] : http) {
        EXPECT_EQ(httpResultText(code), text) << code;
    }
    // The two libraries number their errors differently: -2 is a socket error for HTTP and a
    // connection error for FTP, so the tables cannot be shared.
    const std::pair<int, const char*> ftp[] = {
        {-1, "Argument Error"},          {-2, "Connection Error"},
        {-3, "Send File Error"},         {-4, "Server side File Error"},
        {-5, "Character Convert Error"}, {-6, "Memory Reserve Error"},
        {-7, "Return Value Unknown"},    {-8, "Return Value Unknown"},
    };
    for (const auto& [code, text] : ftp) {
        EXPECT_EQ(ftpResultText(code), text) << code;
    }
}

}  // namespace
}  // namespace rx5::xmlupdate
