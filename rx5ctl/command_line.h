#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fleet/device_exchange.h"

// The words of rx5ctl's command line that the verbs share: the exit statuses, the one error
// type of every parser, the walk over a verb's options and the option groups several verbs take.
namespace rx5::ctl {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a failure was reported
inline constexpr int kExitUsage = 2;    // the command line could not be used

// Why a command line cannot be used, in one line without the program name.
struct UsageError {
    std::string message;
};

// What a verb's parser gives: the command, or why the arguments cannot be used.
template <typename Command>
using Parsed = std::variant<Command, UsageError>;

// A decimal number 0-65535 written with digits only, as a port option takes it.
std::optional<std::uint16_t> parseUint16(const std::string& text);

// Options that take a value, and the words that are no option: each handler stores the value
// or returns the problem.
using ValueHandler = std::function<std::optional<std::string>(const std::string&)>;

// Walks the arguments after the verb (arguments[0] is the verb); flags are the options without
// a value. A word that does not begin with "--" goes to `operand` when there is one. The
// problem, or nothing when every argument was taken.
std::optional<UsageError> parseOptions(const std::vector<std::string>& arguments,
                                       const std::map<std::string, ValueHandler>& handlers,
                                       const std::map<std::string, bool*>& flags,
                                       const ValueHandler& operand = {});

// Stores the value as it is given.
ValueHandler storeIn(std::string& target);
ValueHandler storeIn(std::optional<std::string>& target);

// --password is refused by every verb: a command line can be read by other users.
ValueHandler refusedPassword();

// The device to talk to over HTTP, as the page's connection fields take it (get, put, restart
// and the verbs for many devices).
struct RecipientOptions {
    std::string host;  // --host (UTF-8 as typed)
    bool domain = false;
    std::string port = "80";  // digits, as typed into the port field
    std::string loginId;
    std::optional<std::string> passwordFile;
    int communicationTime = 5;  // --comm-time: 3, 5, 8, 10 or 12 seconds
};

// --port, --login-id, --password-file and --comm-time into `options` (with --host unless
// `withHost` is false), and --domain among the flags.
std::map<std::string, ValueHandler> recipientHandlers(RecipientOptions& options,
                                                      bool withHost = true);

// What the help says of those options: --host, and the others.
inline constexpr std::string_view kHostOptionText =
    "--host H          the device's IPv4 address, or its host name with --domain\n";
inline constexpr std::string_view kLoginOptionsText =
    "--domain          the host is a host name, not an IPv4 address\n"
    "--port N          the device's HTTP port (default 80)\n"
    "--login-id ID     the device's login ID\n"
    "--password-file FILE  the first line of FILE is the password (else RX5_PASSWORD, else the\n"
    "                  terminal, else empty)\n"
    "--comm-time S     the time limit of each exchange in seconds: 3, 5, 8, 10 or 12 (default 5)\n";

// The device of the options and its login, for one exchange.
fleet::DeviceLogin deviceLogin(const RecipientOptions& options, const std::string& password);

// The host a verb needs: given, and a dotted IPv4 address unless --domain says otherwise.
std::optional<UsageError> checkRecipientHost(const std::string& verb,
                                             const RecipientOptions& options);
// The options of the verbs that serve one host or the hosts of a list: the recipient's
// (above), --hosts FILE and --jobs N.
std::map<std::string, ValueHandler> hostListHandlers(RecipientOptions& options,
                                                     std::optional<std::string>& hostsFile,
                                                     int& jobs);

// For the verbs that take --host H or --hosts FILE: exactly one of them, and a usable host.
std::optional<UsageError> checkHostOrHosts(const std::string& verb, const RecipientOptions& options,
                                           const std::optional<std::string>& hostsFile);

// --jobs N: how many hosts of a host list are served at once.
inline constexpr int kDefaultJobs = 8;
inline constexpr int kMaxJobs = 64;
ValueHandler jobsHandler(int& jobs);

}  // namespace rx5::ctl
