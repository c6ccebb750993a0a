#include "rx5ctl/command_line.h"

#include <charconv>
#include <functional>
#include <map>

#include "common/address_text.h"

namespace rx5::ctl {

const char* const kUsageText =
    "usage: rx5ctl search [--broadcast ADDR] [--send-port N] [--recv-port N] [--json]\n"
    "       rx5ctl set-ip --mac MAC --ip ADDR --mask ADDR [--login-id ID]\n"
    "                     [--password-file FILE] [--broadcast ADDR] [--send-port N] [--recv-port "
    "N]\n"
    "       rx5ctl xml-update --host HOST [--login-id ID] [--password-file FILE]\n"
    "                         [--http-port N] [--ftp-port N] FILE\n"
    "       rx5ctl --help\n"
    "       rx5ctl --version\n"
    "\n"
    "search   broadcasts the search request, collects replies for 5 seconds and lists the\n"
    "         devices found (IP address, subnet mask, MAC address), or prints them as JSON.\n"
    "set-ip   searches, then gives the device with MAC its new IP address and subnet mask.\n"
    "         The password is read from --password-file, else from the environment variable\n"
    "         RX5_PASSWORD, else asked for on the terminal without echo.\n"
    "xml-update puts the XML FILE into C:/www of the device at HOST by FTP: the device's FTP\n"
    "         server is switched on and the device restarted, the file sent, then the device\n"
    "         set back and restarted again. Each status is printed as it changes, messages go\n"
    "         to standard error; the password is read as for set-ip.\n"
    "\n"
    "--broadcast ADDR  where requests are sent (default 255.255.255.255)\n"
    "--send-port N     the devices' port (default 62102; the older VYX model uses 62017)\n"
    "--recv-port N     the port replies arrive on (default 62100; VYX 62015)\n"
    "--http-port N     the device's HTTP port for xml-update (default 80)\n"
    "--ftp-port N      the device's FTP port for xml-update (default 21)\n";

const char* const kVersionText = "rx5ctl " RX5_TOOLKIT_VERSION "\n";

namespace {

std::optional<std::uint16_t> parsePort(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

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
        const auto port = parsePort(value);
        if (!port) {
            return std::string(option) + " needs a port number 0-65535, not '" + value + "'";
        }
        target = *port;
        return std::nullopt;
    };
}

std::map<std::string, ValueHandler> networkHandlers(NetworkOptions& network) {
    return {
        {"--broadcast", addressHandler("--broadcast", network.broadcast)},
        {"--send-port", portHandler("--send-port", network.sendPort)},
        {"--recv-port", portHandler("--recv-port", network.receivePort)},
    };
}

}  // namespace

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
        return UsageError{"a command is needed: search or set-ip"};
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
        if (auto problem = parseOptions(arguments, networkHandlers(command.network),
                                        {{"--json", &command.json}})) {
            return UsageError{*problem};
        }
        return Command{command};
    }
    if (verb == "set-ip") {
        SetIpCommand command;
        bool ipSeen = false;
        bool maskSeen = false;
        auto handlers = networkHandlers(command.network);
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
        if (auto problem = parseOptions(arguments, handlers, {})) {
            return UsageError{*problem};
        }
        if (command.mac.empty() || !ipSeen || !maskSeen) {
            return UsageError{"set-ip needs --mac, --ip and --mask"};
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
