#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"
#include "settings_utility/detailed_settings/device_requests.h"

// rx5ctl get, put and restart: a device's detailed settings over HTTP, on the same core as
// RX5Uty's "Detailed Network Settings" page and its editor.
namespace rx5::ctl {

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
    int jobs = kDefaultJobs;  // --jobs: hosts served at once
};

struct RestartCommand {
    RecipientOptions recipient;
};

using SettingsCommand = std::variant<GetCommand, PutCommand, RestartCommand>;

// The parsers of the arguments, the verb first.
Parsed<GetCommand> parseGet(const std::vector<std::string>& arguments);
Parsed<PutCommand> parsePut(const std::vector<std::string>& arguments);
Parsed<RestartCommand> parseRestart(const std::vector<std::string>& arguments);

// Where the exchanges go and where the files are: the exchange library's call and the data
// folder ($RX5UTY_HOME, else RX5Uty's own per-user folder).
struct SettingsEnvironment {
    detailed::HttpCall http;
    std::filesystem::path dataFolder;  // absolute
    std::istream* terminal = nullptr;  // asked for answers when it is a terminal; else none
};

// Runs a command; messages go to `err`, one per line, results to `out`. The exit status:
// 0 success, 1 a reported failure, 2 a usage error.
int runSettingsCommand(const SettingsCommand& command, const SettingsEnvironment& environment,
                       std::ostream& out, std::ostream& err);

extern const Verb kGetVerb;
extern const Verb kPutVerb;
extern const Verb kRestartVerb;

}  // namespace rx5::ctl
