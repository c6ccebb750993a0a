#include "rx5ctl/command_line.h"

#include <charconv>
#include <functional>
#include <map>

#include "common/address_text.h"
#include "settings_utility/discovery/network_initialization.h"

namespace rx5::ctl {

const char* const kUsageText =
    "usage: rx5ctl search [NETWORK] [--json | --csv]\n"
    "       rx5ctl set-ip --mac MAC --ip ADDR --mask ADDR [--verify] [--login-id ID]\n"
    "                     [--password-file FILE] [NETWORK]\n"
    "       rx5ctl set-ip --plan FILE [--verify] [--login-id ID] [--password-file FILE] [NETWORK]\n"
    "       rx5ctl interfaces [--json]\n"
    "       rx5ctl xml-update --host HOST [--login-id ID] [--password-file FILE]\n"
    "                         [--http-port N] [--ftp-port N] FILE\n"
    "       rx5ctl --help\n"
    "       rx5ctl --version\n"
    "NETWORK: [--broadcast ADDR | --interface NAME] [--repeat N] [--send-port N] [--recv-port N]\n"
    "\n"
    "search   broadcasts the search request, collects replies for 5 seconds and lists the\n"
    "         devices found (IP address, subnet mask, MAC address), or prints them as JSON\n"
    "         or CSV.\n"
    "set-ip   searches, then gives the device with MAC its new IP address and subnet mask;\n"
    "         --verify searches again and checks that it answers with them. --plan FILE\n"
    "         applies rows MAC,IP,MASK (# starts a comment) in turn after one search, with\n"
    "         one password for all, and prints a summary.\n"
    "         The password is read from --password-file, else from the environment variable\n"
    "         RX5_PASSWORD, else asked for on the terminal without echo.\n"
    "interfaces lists the network cards that are up with their IPv4 address, subnet mask\n"
    "         and broadcast address (the names --interface takes).\n"
    "xml-update puts the XML FILE into C:/www of the device at HOST by FTP: the device's FTP\n"
    "         server is switched on and the device restarted, the file sent, then the device\n"
    "         set back and restarted again. Each status is printed as it changes, messages go\n"
    "         to standard error; the password is read as for set-ip.\n"
    "\n"
    "--broadcast ADDR  where requests are sent (default 255.255.255.255)\n"
    "--interface NAME  send out of that network card only, to its directed broadcast address,\n"
    "                  and take the replies that arrive on it\n"
    "--repeat N        send the search request N times (1-10) over the first second\n"
    "--send-port N     the devices' port (default 62102; the older VYX model uses 62017)\n"
    "--recv-port N     the port replies arrive on (default 62100; VYX 62015)\n"
    "--http-port N     the device's HTTP port for xml-update (default 80)\n"
    "--ftp-port N      the device's FTP port for xml-update (default 21)\n";

const char* const kVersionText = "rx5ctl " RX5_TOOLKIT_VERSION "\n";

namespace {

ValueHandler addressHandler(const char* option, std::array<std::uint8_t, 4>& target,
                            bool* seen = nullptr) {
    return [option, &target, seen](const std::string& value) -> std::optional<std::string> {
        const auto address = parseIpv4(value);
        if (!address) {
            return std::string(option) + " needs a dotted IPv4 address, not '" + value + "'";
        }
        target = *address;
        if (seen) {
            *seen = true;
        }
        return std::nullopt;
    };
}

ValueHandler portHandler(const char* option, std::uint16_t& target) {
    return [option, &target](const std::string& value) -> std::optional<std::string> {
        const auto port = parseUint16(value);
        if (!port) {
            return std::string(option) + " needs a port number 0-65535, not '" + value + "'";
        }
        target = *port;
        return std::nullopt;
    };
}

// The network options; `broadcastGiven` tells whether --broadcast was used.
std::map<std::string, ValueHandler> networkHandlers(NetworkOptions& network, bool& broadcastGiven) {
    return {
        {"--broadcast", addressHandler("--broadcast", network.broadcast, &broadcastGiven)},
        {"--send-port", portHandler("--send-port", network.sendPort)},
        {"--recv-port", portHandler("--recv-port", network.receivePort)},
        {"--interface",
         [&network](const std::string& value) -> std::optional<std::string> {
             if (value.empty()) {
                 return std::string("--interface needs the name of a network card");
             }
             network.interfaceName = value;
             return std::nullopt;
         }},
        {"--repeat",
         [&network](const std::string& value) -> std::optional<std::string> {
             const auto count = parseUint16(value);
             if (!count || *count < 1 || *count > discovery::kMaxSearchRequests) {
                 return "--repeat takes 1 to " + std::to_string(discovery::kMaxSearchRequests) +
                        ", not '" + value + "'";
             }
             network.repeat = *count;
             return std::nullopt;
         }},
    };
}

std::optional<std::string> checkNetworkOptions(const NetworkOptions& network, bool broadcastGiven) {
    if (broadcastGiven && !network.interfaceName.empty()) {
        return std::string("--broadcast and --interface exclude each other");
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> parseUint16(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::string> parseOptions(const std::vector<std::string>& arguments,
                                        const std::map<std::string, ValueHandler>& handlers,
                                        const std::map<std::string, bool*>& flags) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (const auto flag = flags.find(option); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        const auto handler = handlers.find(option);
        if (handler == handlers.end()) {
            return "unknown option '" + option + "'";
        }
        if (i + 1 == arguments.size()) {
            return option + " needs a value";
        }
        if (auto problem = handler->second(arguments[++i])) {
            return problem;
        }
    }
    return std::nullopt;
}

std::variant<Command, UsageError> parseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return UsageError{
            "a command is needed: search, set-ip, interfaces, xml-update, get, put "
            "or restart"};
    }
    const std::string& verb = arguments.front();
    if (verb == "--help" || verb == "-h" || verb == "help") {
        return Command{HelpCommand{}};
    }
    if (verb == "--version") {
        return Command{VersionCommand{}};
    }
    if (verb == "search") {
        SearchCommand command;
        bool broadcastGiven = false;
        bool json = false;
        bool csv = false;
        if (auto problem = parseOptions(arguments, networkHandlers(command.network, broadcastGiven),
                                        {{"--json", &json}, {"--csv", &csv}})) {
            return UsageError{*problem};
        }
        if (json && csv) {
            return UsageError{"--json and --csv exclude each other"};
        }
        if (auto problem = checkNetworkOptions(command.network, broadcastGiven)) {
            return UsageError{*problem};
        }
        command.format = json ? ListFormat::Json : csv ? ListFormat::Csv : ListFormat::Table;
        return Command{command};
    }
    if (verb == "interfaces") {
        InterfacesCommand command;
        if (auto problem = parseOptions(arguments, {}, {{"--json", &command.json}})) {
            return UsageError{*problem};
        }
        return Command{command};
    }
    if (verb == "set-ip") {
        SetIpCommand command;
        bool ipSeen = false;
        bool maskSeen = false;
        bool broadcastGiven = false;
        auto handlers = networkHandlers(command.network, broadcastGiven);
        handlers["--ip"] = addressHandler("--ip", command.ip, &ipSeen);
        handlers["--mask"] = addressHandler("--mask", command.mask, &maskSeen);
        handlers["--mac"] = [&command](const std::string& value) -> std::optional<std::string> {
            const auto mac = parseMac(value);
            if (!mac) {
                return "--mac needs a MAC address such as 00-80-92-01-02-03, not '" + value + "'";
            }
            command.mac = formatMac(*mac);
            return std::nullopt;
        };
        handlers["--login-id"] =
            [&command](const std::string& value) -> std::optional<std::string> {
            command.loginId = value;
            return std::nullopt;
        };
        handlers["--password-file"] =
            [&command](const std::string& value) -> std::optional<std::string> {
            command.passwordFile = value;
            return std::nullopt;
        };
        handlers["--password"] = [](const std::string&) -> std::optional<std::string> {
            return "the password is never taken from the command line: use --password-file FILE, "
                   "RX5_PASSWORD or the prompt";
        };
        handlers["--plan"] = [&command](const std::string& value) -> std::optional<std::string> {
            command.planFile = value;
            return std::nullopt;
        };
        if (auto problem = parseOptions(arguments, handlers, {{"--verify", &command.verify}})) {
            return UsageError{*problem};
        }
        if (auto problem = checkNetworkOptions(command.network, broadcastGiven)) {
            return UsageError{*problem};
        }
        if (command.planFile && (!command.mac.empty() || ipSeen || maskSeen)) {
            return UsageError{"--plan takes the place of --mac, --ip and --mask"};
        }
        if (!command.planFile && (command.mac.empty() || !ipSeen || !maskSeen)) {
            return UsageError{"set-ip needs --mac, --ip and --mask, or --plan FILE"};
        }
        return Command{command};
    }
    if (verb == "xml-update") {
        XmlUpdateCommand command;
        if (auto problem = parseXmlUpdate(arguments, command)) {
            return UsageError{*problem};
        }
        return Command{command};
    }
    return UsageError{"unknown command '" + verb + "'"};
}

}  // namespace rx5::ctl
