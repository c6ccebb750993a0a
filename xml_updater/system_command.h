#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rx5::xmlupdate {

// The device commands of an XML update, each one POST to /system.wcr.
enum class SystemCommand {
    DeviceInquiry,   // MODE 4: the reply names the device code or "UPDATE"
    FtpPortOn,       // svr_ftp_port = 21
    UpdateMark,      // user9 = UPDATE
    Restart,         // MODE 3: the device restarts
    Mode1,           // MODE 1, sent once the device is back
    FtpPortOff,      // svr_ftp_port = 0
    DeviceCodeBack,  // user9 = the device code
    Poll,            // "\r\n" without a login: is the device back?
};

// Who the commands log in as, and the device code that goes back in place of the mark.
struct CommandLogin {
    std::string_view loginId;
    std::string_view password;
    std::string_view deviceCode;
};

// The form body of a command. Login ID and password go in as typed: the device reads them
// byte for byte, so they are not escaped.
std::string commandBody(SystemCommand command, const CommandLogin& login);

// The whole request for a body: request line, three header lines, the empty line and the body.
std::string systemRequest(std::string_view body);

// What ParseRetCode gives when the reply holds no usable "RX5_Ret(%d)" marker.
inline constexpr int kNoRetCode = -10;
// The marker counts only where it starts within this many bytes of the reply...
inline constexpr std::size_t kMaxRetCodeOffset = 1000;
// ...and when the reply ends at most this many bytes after its start.
inline constexpr std::size_t kMaxRetCodeTail = 12;

// The result value of a device reply (status line, headers and body, up to its first zero byte):
// the number of the first "RX5_Ret(%d)" marker, or kNoRetCode.
int ParseRetCode(std::string_view reply);

}  // namespace rx5::xmlupdate
