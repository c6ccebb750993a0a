#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rx5ctl/xml_update_command.h"

namespace rx5::ctl {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a failure was reported
inline constexpr int kExitUsage = 2;    // the command line could not be used

// Where and how the search and the setting reach the devices.
struct NetworkOptions {
    std::array<std::uint8_t, 4> broadcast{255, 255, 255, 255};
    std::uint16_t sendPort = 62102;
    std::uint16_t receivePort = 62100;
    // --interface: the card the requests go out of, to its directed broadcast address; empty
    // for the broadcast address above.
    std::string interfaceName;
    int repeat = 1;  // --repeat: search requests per search, spread over its first second
};

enum class ListFormat { Table, Json, Csv };

struct SearchCommand {
    NetworkOptions network;
    ListFormat format = ListFormat::Table;
};

struct SetIpCommand {
    NetworkOptions network;
    std::string mac;  // normalised to the list's text form, e.g. "00-80-92-01-02-03"
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::string loginId;  // UTF-8 as typed
    std::optional<std::string> passwordFile;
    bool verify = false;  // search again and check the device's new address and mask
    // --plan FILE: rows MAC,IP,MASK applied in turn instead of --mac, --ip and --mask.
    std::optional<std::string> planFile;
};

struct InterfacesCommand {
    bool json = false;
};

struct HelpCommand {};
struct VersionCommand {};

using Command = std::variant<HelpCommand, VersionCommand, SearchCommand, SetIpCommand,
                             InterfacesCommand, XmlUpdateCommand>;

struct UsageError {
    std::string message;
};

// Reads the arguments after the program name.
std::variant<Command, UsageError> parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsageText;
// "rx5ctl VERSION" and a line end: the toolkit's version.
extern const char* const kVersionText;

// A decimal number 0-65535 written with digits only, as a port option takes it.
std::optional<std::uint16_t> parseUint16(const std::string& text);

// Options that take a value: each handler stores it or returns the problem.
using ValueHandler = std::function<std::optional<std::string>(const std::string&)>;

// Walks the options after the verb; flags are the options without a value. The problem, or
// nothing when every option was taken.
std::optional<std::string> parseOptions(const std::vector<std::string>& arguments,
                                        const std::map<std::string, ValueHandler>& handlers,
                                        const std::map<std::string, bool*>& flags);

}  // namespace rx5::ctl
