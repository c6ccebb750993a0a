#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/prompter.h"

namespace rx5::xmlupdate {

inline constexpr std::size_t kMaxAddressLength = 72;
// The FTP library names a transfer by its host text in 64 bytes, terminating zero included.
inline constexpr std::size_t kMaxFtpHostLength = 63;
inline constexpr std::size_t kMaxLoginLength = 15;
inline constexpr std::size_t kMaxLocalFileLength = 259;
// Where the file goes on the device; the library turns the backslashes into slashes.
inline constexpr std::string_view kRemoteFolder = "C:\\www\\";
inline constexpr std::size_t kMaxRemotePathLength = 260;

inline constexpr std::uint16_t kDefaultHttpPort = 80;
inline constexpr std::uint16_t kDefaultFtpPort = 21;
inline constexpr std::string_view kDeviceCode = "RX5M";

// What one update works with, taken over when it starts and only read while it runs.
// Device texts are CP932 bytes.
struct UpdateInputs {
    std::string address;
    std::string loginId;
    std::string password;
    std::uint16_t ftpPort = kDefaultFtpPort;
    std::uint16_t httpPort = kDefaultHttpPort;
    std::string deviceCode{kDeviceCode};
    std::string localFile;  // absolute path of the chosen file, in the file system's encoding
    std::string fileName;   // its name without the folder, as the device stores it
};

// The three entries as typed (UTF-8).
struct EntryTexts {
    std::string address;
    std::string loginId;
    std::string password;
};

struct PortSettings {
    std::uint16_t httpPort = kDefaultHttpPort;
    std::uint16_t ftpPort = kDefaultFtpPort;
};

// The checks made when an update starts, after a file was chosen: the file's path and name,
// CheckXmlFile, then address, login ID and password in that order. The first failure is shown
// and gives nothing; a chosen file path relative to the current folder is made absolute, since
// both libraries change the current folder.
std::optional<UpdateInputs> prepareUpdate(const std::string& chosenFile, const EntryTexts& entries,
                                          const PortSettings& ports, Prompter& prompter);

}  // namespace rx5::xmlupdate
