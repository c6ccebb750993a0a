/*
 * Walks a verb's arguments and passes each value to a handler that checks and stores it; a verb
 * describes its options as maps and parseOptions does the matching. The storing handlers hold
 * references to the fields they fill, so those fields must stay in place until the walk is over. A
 * handler sees one value only. Rules that span several options, such as --host against --hosts,
 * are in the check functions, which need the filled options and so belong after the walk. Problems
 * come back as text and the first one ends the walk.
 */
#include "rx5ctl/command_line.h"

#include <algorithm>
#include <charconv>

#include "common/address_text.h"

namespace rx5::ctl {
namespace {

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::uint16_t> parseUint16(const std::string& text) {
    unsigned value = 0;
    // from_chars skips no blanks, takes no sign here and stops at the first character that is no
    // digit, so the end has to be compared: "80x" gives 80 but stops at 'x' and is refused.
    // "70000" is read whole and fails the bound.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<UsageError> parseOptions(const std::vector<std::string>& arguments,
                                       const std::map<std::string, ValueHandler>& handlers,
                                       const std::map<std::string, bool*>& flags,
                                       const ValueHandler& operand) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Flags are looked up first and take no value, so a name must not be in both maps: its
        // handler would never run.
        if (const auto flag = flags.find(option); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        // Only "--" marks an option here, so "-x" goes to the operand handler. Without such a
        // handler a plain word falls through and is reported as an unknown option.
        if (operand && !option.starts_with("--")) {
            if (auto problem = operand(option)) {
                return UsageError{*problem};
            }
            continue;
        }
        const auto handler = handlers.find(option);
        if (handler == handlers.end()) {
            return UsageError{"unknown option '" + option + "'"};
        }
        if (i + 1 == arguments.size()) {
            return UsageError{option + " needs a value"};
        }
        // The next word is the value whatever it looks like, and the step of `i` keeps it from
        // being read as an option. An option given twice runs its handler twice, so with storeIn
        // the last value stands.
        if (auto problem = handler->second(arguments[++i])) {
            return UsageError{*problem};
        }
    }
    return std::nullopt;
}

// The handler keeps a reference, not a copy: `target` must outlive each map the handler is put
// into.
ValueHandler storeIn(std::string& target) {
    return [&target](const std::string& value) -> std::optional<std::string> {
        target = value;
        return std::nullopt;
    };
}

ValueHandler storeIn(std::optional<std::string>& target) {
    return [&target](const std::string& value) -> std::optional<std::string> {
        target = value;
        return std::nullopt;
    };
}

// Registered as an option with a value so that "--password x" gets this explanation instead of
// "unknown option". The value is neither stored nor repeated in the message.
ValueHandler refusedPassword() {
    return [](const std::string&) -> std::optional<std::string> {
        return "the password is never taken from the command line: use --password-file FILE, "
               "RX5_PASSWORD or the prompt";
    };
}

std::map<std::string, ValueHandler> recipientHandlers(RecipientOptions& options, bool withHost) {
    std::map<std::string, ValueHandler> handlers{
        {"--port",
         [&options](const std::string& value) -> std::optional<std::string> {
             if (!allDigits(value)) {
                 return "--port takes digits only, not '" + value + "'";
             }
             // Kept as text, so leading zeros reach deviceLogin as they were typed.
             options.port = value;
             return std::nullopt;
         }},
        {"--login-id", storeIn(options.loginId)},
        {"--password-file", storeIn(options.passwordFile)},
        {"--password", refusedPassword()},
        {"--comm-time",
         [&options](const std::string& value) -> std::optional<std::string> {
             for (const int seconds : {3, 5, 8, 10, 12}) {
                 // Compared as text: "05" and "5s" are refused without any parsing.
                 if (value == std::to_string(seconds)) {
                     options.communicationTime = seconds;
                     return std::nullopt;
                 }
             }
             return "--comm-time takes 3, 5, 8, 10 or 12, not '" + value + "'";
         }},
    };
    if (withHost) {
        handlers["--host"] = storeIn(options.host);
    }
    return handlers;
}

std::map<std::string, ValueHandler> hostListHandlers(RecipientOptions& options,
                                                     std::optional<std::string>& hostsFile,
                                                     int& jobs) {
    // --host stays among the handlers beside --hosts; that only one of them is given is left to
    // checkHostOrHosts.
    auto handlers = recipientHandlers(options);
    handlers["--hosts"] = storeIn(hostsFile);
    handlers["--jobs"] = jobsHandler(jobs);
    return handlers;
}

fleet::DeviceLogin deviceLogin(const RecipientOptions& options, const std::string& password) {
    // Filled by position, so the order must follow the fields of DeviceLogin. Host, port, login ID
    // and password are all strings, and two of them swapped could compile unnoticed.
    return {options.host,    options.domain, options.port,
            options.loginId, password,       options.communicationTime};
}

std::optional<UsageError> checkRecipientHost(const std::string& verb,
                                             const RecipientOptions& options) {
    if (options.host.empty() && !options.domain) {
        return UsageError{verb + " needs --host"};
    }
    // The address field holds four numbers of 0-255 and nothing else.
    if (!options.domain && !parseIpv4(options.host)) {
        return UsageError{
            "--host needs a dotted IPv4 address (or --domain for a host name), not '" +
            options.host + "'"};
    }
    return std::nullopt;
}

std::optional<UsageError> checkHostOrHosts(const std::string& verb, const RecipientOptions& options,
                                           const std::optional<std::string>& hostsFile) {
    // Without a list the rules for a single host apply. With one, no address is looked at here:
    // parseHostList judges each line of the file.
    if (!hostsFile) {
        return checkRecipientHost(verb, options);
    }
    if (!options.host.empty()) {
        return UsageError{"--host and --hosts exclude each other"};
    }
    return std::nullopt;
}

ValueHandler jobsHandler(int& jobs) {
    return [&jobs](const std::string& value) -> std::optional<std::string> {
        const auto count = parseUint16(value);
        // "0" and "65" fail the bounds, while "70000" and "4x" already give no number. The test
        // for a number must come first, as the others read it.
        if (!count || *count < 1 || *count > kMaxJobs) {
            return "--jobs takes 1 to " + std::to_string(kMaxJobs) + ", not '" + value + "'";
        }
        jobs = *count;
        return std::nullopt;
    };
}

}  // namespace rx5::ctl
