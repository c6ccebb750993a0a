#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "settings_utility/detailed_settings/device_requests.h"

// rx5ctl get, put and restart: a device's detailed settings over HTTP, on the same core as
// RX5Uty's "Detailed Network Settings" page and its editor.
namespace rx5::ctl {

// The device to talk to, as the page's connection fields take it.
struct RecipientOptions {
    std::string host;  // --host (UTF-8 as typed)
    bool domain = false;
    std::string port = "80";  // digits, as typed into the port field
    std::string loginId;
    std::optional<std::string> passwordFile;
    int communicationTime = 5;  // --comm-time: 3, 5, 8, 10 or 12 seconds
};

struct GetCommand {
    RecipientOptions recipient;
    bool history = false;
    bool json = false;
    bool showSecrets = false;  // the passwords and the WEP key as they are, not hidden
};

struct PutCommand {
    RecipientOptions recipient;
    // --set KEY=VALUE and --set-file KEY=FILE, in command-line order; FILE is read later.
    struct Edit {
        std::string key;
        std::string value;
        bool fromFile = false;
    };
    std::vector<Edit> edits;
    bool yes = false;      // answers OK to the IP Block question
    bool restart = false;  // answers Yes to the restart question
    bool history = false;
    // --hosts FILE: the same edits to each host listed (one a line, '#' comments), each read
    // first, instead of --host.
    std::optional<std::string> hostsFile;
};

struct RestartCommand {
    RecipientOptions recipient;
};

using SettingsCommand = std::variant<GetCommand, PutCommand, RestartCommand>;

// True for the verbs this file handles.
bool isSettingsVerb(const std::string& verb);

// Reads "get|put|restart [options]"; the text of a usage error otherwise.
std::variant<SettingsCommand, std::string> parseSettingsCommand(
    const std::vector<std::string>& arguments);

extern const char* const kSettingsUsageText;

// Where the exchanges go and where the files are: the exchange library's call and the data
// folder ($RX5UTY_HOME, else RX5Uty's own per-user folder).
struct SettingsEnvironment {
    detailed::HttpCall http;
    std::string dataFolder;
    std::istream* terminal = nullptr;  // asked for answers when it is a terminal; else none
};

// Runs a command; messages go to `err`, one per line, results to `out`. The exit status:
// 0 success, 1 a reported failure, 2 a usage error.
int runSettingsCommand(const SettingsCommand& command, const SettingsEnvironment& environment,
                       std::ostream& out, std::ostream& err);

}  // namespace rx5::ctl
