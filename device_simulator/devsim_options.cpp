/*
 * Turns the simulator's command line into a DevsimOptions, or into the text of the first usage
 * error. Each argument is looked up by name in tables of flags and of options with values, and the
 * entry found writes into a shared ParseState. Checks that involve several options wait until the
 * last argument has been read, so the order in which they are given does not matter to them. Only
 * then is the device list built, from the devices given or from generated ones, and renumbered if
 * asked. The file also holds the help text and the conversions of MAC and IPv4 addresses to and
 * from text.
 */
#include "devsim/devsim_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace devsim {

namespace {

// A text field of the setting datagram is 16 bytes with its terminating NUL.
constexpr std::size_t kMaxLoginBytes = 15;
// About 115 days. The limit keeps the product in parseDuration() at no more than 1e10
// milliseconds, far inside the range of long long.
constexpr double kMaxDurationSeconds = 1e7;

// Empty text is refused, so callers need no separate check for a missing number.
bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A decimal number without sign, spaces or leading "+", at most max.
std::optional<std::uint64_t> parseCount(std::string_view text, std::uint64_t max) {
    if (!isDigits(text)) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    // A number too large for 64 bits comes back as an error in `ec`, not as a wrapped value, so
    // the comparison with max sees only true values.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

// Seconds as "5", "0.5" or "2.25"; more than zero.
std::optional<std::chrono::milliseconds> parseDuration(std::string_view text) {
    // The form is checked by hand because from_chars for a double would also take "-1", "1e5" and
    // "inf". Without a dot, substr(0, npos) is the whole text. Both sides of a dot need digits, so
    // "5." and ".5" are refused.
    const auto dot = text.find('.');
    const auto whole = text.substr(0, dot);
    const auto fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (!isDigits(whole) || (dot != std::string_view::npos && !isDigits(fraction))) {
        return std::nullopt;
    }
    double seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The digits may still spell zero, as in "0.0", which `!(seconds > 0)` turns away.
    if (ec != std::errc{} || end != text.data() + text.size() || !(seconds > 0) ||
        seconds > kMaxDurationSeconds) {
        return std::nullopt;
    }
    // A positive time never rounds down to nothing: "0.0004" is 0.4 ms, which rounds to 0 and is
    // raised to 1 ms. "2.25" gives 2250 ms.
    const auto ms = std::max<long long>(1, std::llround(seconds * 1000.0));
    return std::chrono::milliseconds(ms);
}

// Keeps empty parts: "a,,b" gives three parts, a trailing separator adds an empty last one, and
// empty text gives a single empty part. Callers rely on this to refuse malformed input by the
// number of parts. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// --device MAC,IP,MASK[,LOGIN,PASSWORD]; the device data comes from the generated device of the
// same position, so every device still has distinct data.
std::optional<SimulatedDevice> parseDevice(std::string_view text, std::size_t index,
                                           std::string& error) {
    const auto parts = split(text, ',');
    // The login and password come together or not at all. There is no way to escape a comma, so
    // one inside a password makes a sixth part and is refused here.
    if (parts.size() != 3 && parts.size() != 5) {
        error = "--device takes MAC,IP,MASK or MAC,IP,MASK,LOGIN,PASSWORD: \"" + std::string(text) +
                "\"";
        return std::nullopt;
    }
    // `index` counts from 0, so index + 1 devices are generated and the last one is the match.
    // Fields not overwritten below, the login among them when only three parts are given, stay as
    // generated.
    SimulatedDevice device = makeDevices(index + 1).back();
    const auto mac = parseMac(parts[0]);
    const auto ip = parseIpv4(parts[1]);
    const auto mask = parseIpv4(parts[2]);
    if (!mac) {
        error = "--device: bad MAC address \"" + std::string(parts[0]) + "\"";
        return std::nullopt;
    }
    if (!ip) {
        error = "--device: bad IP address \"" + std::string(parts[1]) + "\"";
        return std::nullopt;
    }
    if (!mask) {
        error = "--device: bad subnet mask \"" + std::string(parts[2]) + "\"";
        return std::nullopt;
    }
    device.mac = *mac;
    device.ip = *ip;
    device.mask = *mask;
    if (parts.size() == 5) {
        // The length is counted in bytes, not characters, so UTF-8 text beyond ASCII reaches the
        // limit sooner. Empty strings pass.
        if (parts[3].size() > kMaxLoginBytes || parts[4].size() > kMaxLoginBytes) {
            error = "--device: login ID and password are at most 15 bytes each";
            return std::nullopt;
        }
        device.loginId = std::string(parts[3]);
        device.password = std::string(parts[4]);
    }
    return device;
}

// A test tool: it serves loopback (and network namespaces, where 0.0.0.0 is the namespace's own)
// unless the user asks for more.
bool isLoopbackOrAny(const std::array<std::uint8_t, 4>& address) {
    return address[0] == 127 || address == std::array<std::uint8_t, 4>{0, 0, 0, 0};
}

// Gives the devices consecutive addresses from `first`, passing over host parts 0 and 255.
void numberDevicesFrom(const std::array<std::uint8_t, 4>& first,
                       std::vector<SimulatedDevice>& devices) {
    // The address is packed with its first byte highest, so that adding 1 carries from one byte
    // into the next. The first byte is cast before the shift because 128 or more, shifted by 24 as
    // an int, would not fit in the positive range.
    std::uint32_t next =
        static_cast<std::uint32_t>(first[0]) << 24 | first[1] << 16 | first[2] << 8 | first[3];
    for (auto& device : devices) {
        while ((next & 0xFF) == 0 || (next & 0xFF) == 0xFF) {
            ++next;
        }
        device.ip = {static_cast<std::uint8_t>(next >> 24), static_cast<std::uint8_t>(next >> 16),
                     static_cast<std::uint8_t>(next >> 8), static_cast<std::uint8_t>(next)};
        ++next;
    }
}

// What the options build up while the arguments are read.
struct ParseState {
    // The options are filled in place and moved into the result at the end. The fields below stay
    // apart from them because they only steer the final checks and the building of the device
    // list.
    DevsimOptions options;
    // Used only when no --device was given; otherwise explicitDevices takes its place.
    std::size_t deviceCount = kDefaultDeviceCount;
    std::vector<SimulatedDevice> explicitDevices;
    // Looked at after the last argument, so --allow-any-address works before or after --address.
    bool allowAnyAddress = false;
};

// The fault switches, each a flag without value.
struct FaultFlag {
    std::string_view name;
    // A pointer to member lets the parser set the right field of the one UdpFaults object without
    // a function for each fault.
    bool UdpFaults::*field;
};

constexpr std::array kFaultFlags{
    FaultFlag{"--duplicate-replies", &UdpFaults::duplicateReplies},
    FaultFlag{"--wrong-header", &UdpFaults::wrongHeader},
    FaultFlag{"--empty-datagram", &UdpFaults::emptyDatagram},
    FaultFlag{"--short-reply", &UdpFaults::shortReply},
    FaultFlag{"--long-reply", &UdpFaults::longReply},
    FaultFlag{"--nonzero-byte1", &UdpFaults::nonZeroByte1},
    FaultFlag{"--silent", &UdpFaults::silent},
    FaultFlag{"--busy", &UdpFaults::busy},
};

// The other flags without value.
struct Switch {
    std::string_view name;
    // A plain function pointer, which a lambda without captures converts to; this lets the table
    // be constexpr. An entry therefore reaches the outside only through `state`.
    void (*apply)(ParseState& state);
};

constexpr std::array kSwitches{
    Switch{"--help", [](ParseState& state) { state.options.help = true; }},
    Switch{"-h", [](ParseState& state) { state.options.help = true; }},
    Switch{"--allow-any-address", [](ParseState& state) { state.allowAnyAddress = true; }},
    Switch{"--never-back", [](ParseState& state) { state.options.neverBack = true; }},
    Switch{"--wrong-device-code",
           [](ParseState& state) { state.options.system.faults.wrongDeviceCode = true; }},
    Switch{"--refuse-ftp", [](ParseState& state) { state.options.system.faults.refuseFtp = true; }},
    Switch{"--http-silent", [](ParseState& state) { state.options.httpFaults.silent = true; }},
    Switch{"--http-keep-open", [](ParseState& state) { state.options.httpFaults.keepOpen = true; }},
    Switch{"--probe-served", [](ParseState& state) { state.options.settings.probeServed = true; }},
    Switch{"--file-wrong-login",
           [](ParseState& state) { state.options.settings.fileWrongLogin = true; }},
    Switch{"--file-without-ip-addr-self",
           [](ParseState& state) { state.options.settings.fileWithoutIpAddrSelf = true; }},
    Switch{"--file-not-found",
           [](ParseState& state) { state.options.settings.fileNotFound = true; }},
    Switch{"--post-not-found",
           [](ParseState& state) { state.options.settings.postNotFound = true; }},
    Switch{"--post-wrong-login",
           [](ParseState& state) { state.options.settings.postWrongLogin = true; }},
};

// An option with a value, "--name value" or "--name=value": the error when the value is
// missing, and what the value does (nullopt when it was taken, else the error).
struct ValueOption {
    std::string_view name;
    // The whole message, shown as it stands when the argument list ends before a value.
    std::string_view missingValue;
    std::optional<std::string> (*apply)(std::string_view value, ParseState& state);
};

// Callers pass the user's text through this so that an empty value or stray spaces can be seen in
// the message.
std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Each entry checks its value fully before it writes to the state. A repeated option overwrites
// the earlier value, except --device, which adds another device.
constexpr std::array kValueOptions{
    ValueOption{"--udp-port", "--udp-port needs a port number",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // The upper limit makes the cast to 16 bits below lossless. Zero is let
                    // through because it asks for any free port.
                    const auto port = parseCount(text, 65535);
                    if (!port) {
                        return "--udp-port: not a port number (0 to 65535): " + quoted(text);
                    }
                    state.options.udp.listenPort = static_cast<std::uint16_t>(*port);
                    return std::nullopt;
                }},
    ValueOption{"--address", "--address needs an IPv4 address",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // Only the form is checked here, and the text itself is stored. Whether the
                    // address is allowed is decided at the end of parseDevsimOptions(), which can
                    // parse it again without failing.
                    if (!parseIpv4(text)) {
                        return "--address: not an IPv4 address: " + quoted(text);
                    }
                    state.options.udp.listenAddress = std::string(text);
                    return std::nullopt;
                }},
    ValueOption{"--devices", "--devices needs a number",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // Zero is accepted and leaves the simulator without devices.
                    const auto count = parseCount(text, kMaxDeviceCount);
                    if (!count) {
                        return "--devices: not a number from 0 to " +
                               std::to_string(kMaxDeviceCount) + ": " + quoted(text);
                    }
                    state.deviceCount = static_cast<std::size_t>(*count);
                    return std::nullopt;
                }},
    ValueOption{"--device", "--device needs MAC,IP,MASK[,LOGIN,PASSWORD]",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    std::string error;
                    // The number of devices read so far is the position of this one, so the second
                    // --device builds on the second generated device.
                    auto device = parseDevice(text, state.explicitDevices.size(), error);
                    if (!device) {
                        return error;
                    }
                    state.explicitDevices.push_back(std::move(*device));
                    return std::nullopt;
                }},
    ValueOption{"--drop-requests", "--drop-requests needs a percentage",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // Whole numbers only: "12.5" and "50%" are refused because of the characters
                    // that are not digits.
                    const auto percent = parseCount(text, 100);
                    if (!percent) {
                        return "--drop-requests: not a percentage from 0 to 100: " + quoted(text);
                    }
                    state.options.udp.faults.dropRequestsPercent = static_cast<int>(*percent);
                    return std::nullopt;
                }},
    ValueOption{"--first-ip", "--first-ip needs an IPv4 address",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    const auto address = parseIpv4(text);
                    if (!address) {
                        return "--first-ip: not an IPv4 address: " + quoted(text);
                    }
                    // Only remembered for now; the devices to number do not exist until every
                    // argument has been read.
                    state.options.firstIp = *address;
                    return std::nullopt;
                }},
    ValueOption{"--http-port", "--http-port needs a port number",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    const auto port = parseCount(text, 65535);
                    if (!port) {
                        return "--http-port: not a port number (0 to 65535): " + quoted(text);
                    }
                    state.options.httpPort = static_cast<std::uint16_t>(*port);
                    return std::nullopt;
                }},
    ValueOption{"--restart-time", "--restart-time needs a number of seconds",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    const auto duration = parseDuration(text);
                    if (!duration) {
                        return "--restart-time: not a positive number of seconds: " + quoted(text);
                    }
                    state.options.restartTime = *duration;
                    return std::nullopt;
                }},
    ValueOption{"--ftp-port", "--ftp-port needs a port number",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    const auto port = parseCount(text, 65535);
                    if (!port) {
                        return "--ftp-port: not a port number (0 to 65535): " + quoted(text);
                    }
                    state.options.system.ftpPort = static_cast<std::uint16_t>(*port);
                    return std::nullopt;
                }},
    ValueOption{"--disk-folder", "--disk-folder needs a folder",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // The text is taken as given; nothing here checks that the folder exists or
                    // can be written.
                    state.options.system.root = std::string(text);
                    return std::nullopt;
                }},
    ValueOption{"--request-log", "--request-log needs a file",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    state.options.requestLog = std::string(text);
                    return std::nullopt;
                }},
    // The marker closes the reply, so it keeps to the 12 characters a program reads.
    ValueOption{"--system-ret", "--system-ret needs a number",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // parseCount() takes no sign, so it is cut off first and put back below. A
                    // lone "-" leaves empty text and "--5" leaves "-5", and both are refused.
                    const bool negative = text.starts_with('-');
                    const auto magnitude = parseCount(text.substr(negative ? 1 : 0), 999);
                    // A minus sign takes up one of the three places for digits, hence the lower
                    // limit. "RX5_Ret(999)" and "RX5_Ret(-99)" are both exactly 12 characters,
                    // while -100 would make 13.
                    if (!magnitude || (negative && *magnitude > 99)) {
                        return "--system-ret: not a number from -99 to 999: " + quoted(text);
                    }
                    const int value = static_cast<int>(*magnitude);
                    state.options.system.faults.retValue = negative ? -value : value;
                    return std::nullopt;
                }},
    ValueOption{"--ftp-block-delay", "--ftp-block-delay needs a number of seconds",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    // Zero is refused like any other duration that is not positive; for no pause,
                    // leave the option out.
                    const auto delay = parseDuration(text);
                    if (!delay) {
                        return "--ftp-block-delay: not a positive number of seconds: " +
                               quoted(text);
                    }
                    state.options.system.faults.ftpBlockDelay = *delay;
                    return std::nullopt;
                }},
    ValueOption{"--processing-time", "--processing-time needs a number of seconds",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    const auto duration = parseDuration(text);
                    if (!duration) {
                        return "--processing-time: not a positive number of seconds: " +
                               quoted(text);
                    }
                    state.options.settings.processingTime = *duration;
                    return std::nullopt;
                }},
    ValueOption{"--duration", "--duration needs a number of seconds",
                [](std::string_view text, ParseState& state) -> std::optional<std::string> {
                    const auto duration = parseDuration(text);
                    if (!duration) {
                        return "--duration: not a positive number of seconds: " + quoted(text);
                    }
                    state.options.duration = *duration;
                    return std::nullopt;
                }},
};

// The entry of `table` named `name`, or nullptr.
template <typename Table>
const typename Table::value_type* findOption(const Table& table, std::string_view name) {
    // Names must match in full, so abbreviations such as "--dev" are not found. The pointer
    // returned leads into a constexpr table at namespace scope and stays valid for the whole run.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& option) { return option.name == name; });
    return found == table.end() ? nullptr : &*found;
}

DevsimParseResult usageError(std::string message) {
    DevsimParseResult result;
    result.error = std::move(message);
    return result;
}

}  // namespace

// Stops at the first error and returns only that. --help merely sets a flag: the arguments after
// it are still read and checked, so a mistake elsewhere on the line yields the error.
DevsimParseResult parseDevsimOptions(const std::vector<std::string>& args) {
    ParseState state;
    // These defaults are set before the loop so that the options can replace them. The address
    // must be one that parseIpv4() accepts, because it is parsed and dereferenced after the loop
    // even when --address is absent.
    state.options.udp.listenPort = kDefaultUdpPort;
    state.options.udp.listenAddress = "0.0.0.0";

    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--name value" and "--name=value" are the same.
        std::string_view name = args[i];
        // Being optional, it tells "--name=" (a value that is empty) from "--name" (no value yet).
        std::optional<std::string_view> value;
        if (name.starts_with("--")) {
            // Only the first '=' separates, so "--disk-folder=/tmp/a=b" keeps "/tmp/a=b" as its
            // value. Both views point into args[i], which outlives them.
            if (const auto eq = name.find('='); eq != std::string_view::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        const auto* fault = findOption(kFaultFlags, name);
        const auto* flag = findOption(kSwitches, name);
        if (fault != nullptr || flag != nullptr) {
            // "--silent=" is refused too, since an empty value still counts as given.
            if (value) {
                return usageError(std::string(name) + " takes no value");
            }
            if (fault != nullptr) {
                state.options.udp.faults.*(fault->field) = true;
            } else {
                flag->apply(state);
            }
        } else if (const auto* option = findOption(kValueOptions, name)) {
            // The next argument is taken whatever it looks like, which is what lets "--system-ret
            // -5" work. It also means that "--udp-port --silent" tries "--silent" as the port and
            // fails there. The increment keeps the loop from reading the value again as an option.
            if (!value && i + 1 < args.size()) {
                value = args[++i];
            }
            if (!value) {
                return usageError(std::string(option->missingValue));
            }
            if (auto error = option->apply(*value, state)) {
                return usageError(std::move(*error));
            }
        } else {
            // The namespace is spelled out because args[i] is a std::string, for which
            // argument-dependent lookup could otherwise find std::quoted. The whole argument is
            // shown, including anything after '='.
            return usageError("unknown option " + devsim::quoted(args[i]));
        }
    }

    const auto address = parseIpv4(state.options.udp.listenAddress);
    // The dereference relies on the address being either the default or text that --address has
    // already checked.
    if (!state.allowAnyAddress && !isLoopbackOrAny(*address)) {
        return usageError("--address " + state.options.udp.listenAddress +
                          " is outside 127.0.0.0/8; add --allow-any-address to use it");
    }
    // With this combination refused, numberDevicesFrom() below can never overwrite the IP address
    // of a device the user described.
    if (state.options.firstIp && !state.explicitDevices.empty()) {
        return usageError("--first-ip numbers the generated devices; --device gives its own");
    }
    // One --device is enough to drop the generated devices altogether, whatever --devices says.
    // The explicit list may be moved from because nothing reads it afterwards.
    state.options.udp.devices = state.explicitDevices.empty() ? makeDevices(state.deviceCount)
                                                              : std::move(state.explicitDevices);
    if (state.options.firstIp) {
        numberDevicesFrom(*state.options.firstIp, state.options.udp.devices);
    }
    return {.ok = true, .options = std::move(state.options), .error = {}};
}

// Defaults and limits are written out in this text, so a change to kDefaultUdpPort,
// kDefaultDeviceCount, kMaxDeviceCount or an option table has to be repeated here by hand.
std::string devsimUsage() {
    return "Usage: rx5-devsim [OPTION]...\n"
           "A simulated RX-5 (one or more devices) for tests and demos: answers the UDP search\n"
           "and basic setting datagrams.\n"
           "\n"
           "  --udp-port N          UDP port to listen on (default 62102; 0 = any free port)\n"
           "  --address A           IPv4 address to bind (default 0.0.0.0); only 0.0.0.0 and\n"
           "                        127.0.0.0/8 unless --allow-any-address is given\n"
           "  --allow-any-address   allow --address outside loopback (namespaces, own networks)\n"
           "  --devices N           number of generated devices (default 3, at most 10000)\n"
           "  --device MAC,IP,MASK[,LOGIN,PASSWORD]\n"
           "                        a device of your own (repeatable; replaces the generated\n"
           "                        ones); MAC as xx-xx-xx-xx-xx-xx or xx:xx:xx:xx:xx:xx; login\n"
           "                        default vyx-user, password default qmr-tulvex\n"
           "  --first-ip A          the generated devices take consecutive addresses from A\n"
           "                        (for example 127.0.0.10, so that they serve HTTP)\n"
           "  --duration SECONDS    end after that long (default: run until SIGINT or SIGTERM)\n"
           "\n"
           "HTTP side:\n"
           "  --http-port N         each device whose address lies in 127.0.0.0/8 serves HTTP on\n"
           "                        that address at port N (0 = a free port, the same for all)\n"
           "  --restart-time SECONDS  how long a restart keeps a device away (default 3)\n"
           "  --never-back          a restarted device never comes back\n"
           "  --ftp-port N          the port that stands for each device's FTP port 21, served\n"
           "                        after a restart with svr_ftp_port 21 (default: a free port)\n"
           "  --disk-folder DIR     the devices' disks: C:/www of a device is DIR/MAC/C:/www\n"
           "                        (default: a new folder under the temporary folder)\n"
           "  --wrong-device-code   the device inquiry names VYX2 instead of the device code\n"
           "  --system-ret N        every /system.wcr command is answered RX5_Ret(N) and not\n"
           "                        carried out (N from -99 to 999)\n"
           "  --refuse-ftp          the FTP server never comes up\n"
           "  --ftp-block-delay SECONDS  a slow FTP server: a pause before each 1024-byte block\n"
           "  --processing-time SECONDS  how long a device applies sent settings: it serves\n"
           "                        /B/vyxparam_c.txt meanwhile (default 5; a restart ends it)\n"
           "  --request-log FILE    append each HTTP request to FILE as a line \"ADDRESS METHOD\n"
           "                        TARGET\" (a script counts what was sent)\n"
           "  HTTP faults: --http-silent (no reply), --http-keep-open (the connection stays\n"
           "  open after a reply), --probe-served (/B/vyxparam_c.txt always served),\n"
           "  --file-wrong-login (the parameter file names another password),\n"
           "  --file-without-ip-addr-self, --file-not-found (404), --post-not-found (404 on\n"
           "  both POSTs), --post-wrong-login (both POSTs refuse the login)\n"
           "\n"
           "Faults (each changes every reply):\n"
           "  --duplicate-replies   each search reply is sent twice\n"
           "  --wrong-header        byte 3 of each search reply is 0x02\n"
           "  --empty-datagram      one empty datagram before the search replies\n"
           "  --short-reply         each search reply is the 4 bytes 05 00 10 01\n"
           "  --long-reply          each search reply is 200 bytes (the rest 0xEE)\n"
           "  --nonzero-byte1       byte 1 of each search reply is 0x5A\n"
           "  --silent              no reply to anything; settings are not applied\n"
           "  --busy                settings are answered 0xFE and not applied\n"
           "  --drop-requests PERCENT  each device loses that share of the search requests,\n"
           "                        spread evenly and the same on every run (a lossy network)\n"
           "\n"
           "  --help                show this text\n"
           "\n"
           "The first line printed is \"rx5-devsim: listening on udp port N (K devices)\", then\n"
           "one line \"  MAC IP MASK\" per device, then with an HTTP side\n"
           "\"rx5-devsim: listening on http port N\" and \"rx5-devsim: ftp port N, disks in "
           "DIR\".\n"
           "Usage errors end with status 2.\n";
}

std::string macText(const std::array<std::uint8_t, 6>& mac) {
    // Six pairs of digits and five separators make 17 characters, plus the terminating NUL.
    char text[18];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::string ipText(const std::array<std::uint8_t, 4>& address) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text) {
    // The exact length is checked first because the fixed positions read below, from text[2] to
    // the last pair, depend on it. Digits therefore cannot be left out: "0-11-22-33-44-55" is
    // refused.
    if (text.size() != 17) {
        return std::nullopt;
    }
    const char separator = text[2];
    if (separator != '-' && separator != ':') {
        return std::nullopt;
    }
    std::array<std::uint8_t, 6> mac{};
    for (std::size_t k = 0; k < mac.size(); ++k) {
        const auto part = text.substr(k * 3, 2);
        // Pair k starts at 3k and its separator stands just before it: pair 1 is at 3 and 4, its
        // separator at 2. All must equal the first, so a mix of '-' and ':' is refused.
        if (k > 0 && text[k * 3 - 1] != separator) {
            return std::nullopt;
        }
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
            return std::nullopt;
        }
        // The result needs no check: the part is two hexadecimal digits, which always convert and
        // fit in a byte.
        std::from_chars(part.data(), part.data() + part.size(), mac[k], 16);
    }
    return mac;
}

std::optional<std::array<std::uint8_t, 4>> parseIpv4(std::string_view text) {
    const auto parts = split(text, '.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 4> address{};
    for (std::size_t k = 0; k < address.size(); ++k) {
        // No leading zeros: "010" reads as octal in some tools and decimal in others.
        if (parts[k].size() > 3 || (parts[k].size() > 1 && parts[k][0] == '0')) {
            return std::nullopt;
        }
        const auto number = parseCount(parts[k], 255);
        if (!number) {
            return std::nullopt;
        }
        address[k] = static_cast<std::uint8_t>(*number);
    }
    return address;
}

}  // namespace devsim
