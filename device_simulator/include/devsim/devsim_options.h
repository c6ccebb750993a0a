#pragma once

// Command-line options of the program rx5-devsim. Each side of the simulated device (UDP now;
// HTTP and FTP later) adds its options here: a field in DevsimOptions, a line in the usage text
// and an entry in one of the option tables that parseDevsimOptions() reads.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/http_device.h"
#include "devsim/settings_side.h"
#include "devsim/system_side.h"
#include "devsim/udp_device.h"

namespace devsim {

inline constexpr std::uint16_t kDefaultUdpPort = 62102;
inline constexpr std::size_t kDefaultDeviceCount = 3;
inline constexpr std::size_t kMaxDeviceCount = 10000;

struct DevsimOptions {
    bool help = false;  // --help: print the usage text and end
    // The UDP side: listen port and address, the devices (generated or from --device) and the
    // fault switches.
    UdpDeviceOptions udp;
    // --first-ip: the generated devices take consecutive addresses from this one.
    std::optional<std::array<std::uint8_t, 4>> firstIp;
    // --http-port: each device whose address lies in 127.0.0.0/8 serves HTTP there at this port
    // (0 = a free port); empty: no HTTP side.
    std::optional<std::uint16_t> httpPort;
    // --restart-time: how long a restart keeps a device away; --never-back: it never comes back.
    std::chrono::milliseconds restartTime{3000};
    bool neverBack = false;
    // The system commands and the FTP server they switch on (with the HTTP side): --ftp-port,
    // --disk-folder (empty: a new folder under the temporary folder), and the fault switches
    // --wrong-device-code, --system-ret N and --refuse-ftp.
    SystemSideOptions system;
    // The HTTP side's fault switches: every request (--http-silent, --http-keep-open), and the
    // settings pages' own (--probe-served, --file-..., --post-..., --processing-time).
    HttpFaults httpFaults;
    SettingsFaults settings;
    // --request-log: every HTTP request is appended to this file as "ADDRESS METHOD TARGET"
    // (empty: no log).
    std::filesystem::path requestLog;
    // --duration: end after this long; empty means run until SIGINT or SIGTERM.
    std::optional<std::chrono::milliseconds> duration;
};

// The outcome of parsing: options, or the text of a usage error (exit status 2).
struct DevsimParseResult {
    bool ok = false;
    DevsimOptions options;
    std::string error;  // set when ok is false; one line, without the program name
};

// Parses the arguments after the program name. Never exits or prints.
DevsimParseResult parseDevsimOptions(const std::vector<std::string>& args);

// The text printed for --help, ending in a newline.
std::string devsimUsage();

// Texts of the device list the program prints: "00-80-92-00-00-01", "10.0.0.1".
std::string macText(const std::array<std::uint8_t, 6>& mac);
std::string ipText(const std::array<std::uint8_t, 4>& address);

// Parsers of the text forms; empty on any malformed text. A MAC takes - or : as separator.
std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text);
std::optional<std::array<std::uint8_t, 4>> parseIpv4(std::string_view text);

}  // namespace devsim
