/*
 * Builds the requests that steer the device and reads the result out of its replies. A command
 * becomes a form body in commandBody(), systemRequest() wraps that body into a POST, and
 * ParseRetCode() takes the number from what comes back.
 */
#include "xml_updater/system_command.h"

#include <cstdio>

#include "common/device_request.h"

namespace rx5::xmlupdate {

namespace {

std::string loginPart(const CommandLogin& login) {
    std::string part = "ID=";
    part += login.loginId;
    part += "&PW=";
    part += login.password;
    return part;
}

}  // namespace

std::string commandBody(SystemCommand command, const CommandLogin& login) {
    switch (command) {
        case SystemCommand::DeviceInquiry:
            return loginPart(login) + "&MODE=4&ACT=&CODE=&DATA=";
        case SystemCommand::FtpPortOn:
            return loginPart(login) + "&MODE=2&ACT=21&CODE=svr_ftp_port&DATA=21";
        case SystemCommand::UpdateMark:
            return loginPart(login) + "&MODE=2&ACT=21&CODE=user9&DATA=UPDATE";
        case SystemCommand::Restart:
            return loginPart(login) + "&MODE=3&ACT=1&CODE=&DATA=";
        case SystemCommand::Mode1:
            return loginPart(login) + "&MODE=1&ACT=1&CODE=&DATA=";
        case SystemCommand::FtpPortOff:
            return loginPart(login) + "&MODE=2&ACT=21&CODE=svr_ftp_port&DATA=0";
        case SystemCommand::DeviceCodeBack:
            return loginPart(login) +
                   "&MODE=2&ACT=21&CODE=user9&DATA=" + std::string(login.deviceCode);
        case SystemCommand::Poll:
            return "\r\n";
    }
    // Reached only by a value outside the enumerators; every named command returns above.
    return {};
}

std::string systemRequest(std::string_view body) {
    return devicePostRequest("/system.wcr", body);
}

int ParseRetCode(std::string_view reply) {
    constexpr std::string_view kMarker = "RX5_Ret";
    // Only the first marker is judged: if it starts too late or has too much after it, a later one
    // is not tried.
    const std::size_t at = reply.find(kMarker);
    if (at == std::string_view::npos || at > kMaxRetCodeOffset) {
        return kNoRetCode;
    }
    // sscanf needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string tail(reply.substr(at));
    // Twelve bytes just hold "RX5_Ret(0)" with a CR LF; "RX5_Ret(100)" with a CR LF is 14 and
    // gives kNoRetCode.
    if (tail.size() > kMaxRetCodeTail) {
        return kNoRetCode;
    }
    // The tail is at most 12 bytes, so the number has at most four characters and cannot
    // overflow; a marker without a number reads as no marker.
    int value = 0;
    if (std::sscanf(tail.c_str(), "RX5_Ret(%d)", &value) != 1) {
        return kNoRetCode;
    }
    return value;
}

}  // namespace rx5::xmlupdate
