/*
 * Carries out get, put and restart against devices over HTTP. The parsers fill a command,
 * settingsRunner wraps it for later, and runInDataFolder prepares the data folder and the
 * environment before runSettingsCommand finds the password and picks the function for the command.
 * A put to one device works directly in the data folder, while a put to a host list gives each
 * host a scratch folder and a log of its own, so that the pool's threads share no output. Those
 * results are merged in the file's order once each host has ended. Edits are checked before a put
 * contacts any device.
 */
#include "rx5ctl/settings_commands.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "VyxHttpClient.h"
#include "fleet/device_exchange.h"
#include "fleet/json_text.h"
#include "fleet/scratch_folder.h"
#include "rx5ctl/host_list_run.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"
#include "settings_utility/detailed_settings/data_folder.h"
#include "settings_utility/detailed_settings/field_edits.h"
#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::ctl {

using fleet::jsonString;

namespace {

using detailed::EditorFields;
using detailed::SettingsRow;

// Makes the handler for one option that may be repeated; each use appends an edit. The handler
// keeps a reference to `edits` and the bare `option` pointer, so both must outlive it. A returned
// text is the problem, nullopt means accepted.
ValueHandler editHandler(std::vector<PutCommand::Edit>& edits, const char* option, bool fromFile) {
    return [&edits, option, fromFile](const std::string& value) -> std::optional<std::string> {
        const auto eq = value.find('=');
        if (eq == std::string::npos) {
            return std::string(option) + " takes KEY=" + (fromFile ? "FILE" : "VALUE");
        }
        // The split is at the first '=', so a value may contain more of them: "a=b=c" gives key
        // "a" and value "b=c". "a=" gives an empty value.
        edits.push_back({value.substr(0, eq), value.substr(eq + 1), fromFile});
        return std::nullopt;
    };
}

// The first line of a file, without its line end.
std::optional<std::string> firstLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // An empty file leaves `line` empty and still counts as read; only a file that cannot be
    // opened gives nothing.
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

// Takes the folder apart from the environment because put --hosts works in a private folder for
// each host, while the other commands pass the data folder itself.
fleet::ExchangeSetup setupOf(const SettingsEnvironment& environment,
                             const std::filesystem::path& folder, bool history,
                             std::shared_ptr<Prompter> prompter) {
    return {environment.http, folder, history, std::move(prompter)};
}

void printRows(const std::vector<SettingsRow>& rows, const GetCommand& command, std::ostream& out) {
    // Both output formats get their values through this one function, so that a secret is hidden
    // in JSON just as in the plain list unless --show-secrets is given.
    const auto listed = [&command](const SettingsRow& row) {
        return fleet::listedValue(row.key, detailed::displayText(row.value), command.showSecrets);
    };
    if (!command.json) {
        for (const SettingsRow& row : rows) {
            out << row.label << '\t' << listed(row) << '\n';
        }
        return;
    }
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The separator goes before each object but the first: two rows give "[{...}, {...}]" and
        // no rows give "[]".
        out << (i == 0 ? "" : ", ") << "{\"key\": " << jsonString(rows[i].key)
            << ", \"label\": " << jsonString(rows[i].label)
            << ", \"value\": " << jsonString(listed(rows[i])) << '}';
    }
    out << "]\n";
}

// Nothing is written to `out` unless the read succeeded, so a script sees either the full list or
// an empty output with a failure status.
int runGet(const GetCommand& command, const std::string& password,
           const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    const auto rows =
        fleet::readSettings(deviceLogin(command.recipient, password),
                            setupOf(environment, environment.dataFolder, command.history,
                                    std::make_shared<StreamPrompter>(err)));
    if (!rows) {
        return kExitFailure;
    }
    printRows(*rows, command, out);
    return kExitSuccess;
}

using Edits = std::vector<std::pair<std::string, std::string>>;

// The edits with the values of --set-file read, each checked against its field before anything
// is sent; nothing when one cannot be used (reported).
std::optional<Edits> checkedEdits(const PutCommand& command, std::ostream& err) {
    Edits edits;
    // One set of fields serves all the edits, so each is tried with the earlier ones already in
    // place, as it will be when they are applied for the send.
    EditorFields scratch;
    for (const PutCommand::Edit& edit : command.edits) {
        std::string value = edit.value;
        if (edit.fromFile) {
            const auto line = firstLine(edit.value);
            if (!line) {
                err << "rx5ctl: cannot read '" << edit.value << "' for --set-file " << edit.key
                    << '\n';
                return std::nullopt;
            }
            value = *line;
        }
        // editField returns a problem text when it refuses the value. The first refusal ends the
        // whole command, so edits are never sent in part.
        if (auto problem = detailed::editField(scratch, edit.key, value)) {
            err << "rx5ctl: " << *problem << '\n';
            return std::nullopt;
        }
        // A key given twice stays in the list twice, and the edits are applied in this order.
        edits.emplace_back(edit.key, std::move(value));
    }
    return edits;
}

// The settings of Setting.txt with the edits typed into the editor's fields.
fleet::SendChoice editedSettings(const Edits& edits) {
    // No values are given, only a function that changes the fields. It holds `edits` by reference,
    // so the caller must keep them until sendSettings has returned. The result of editField is not
    // looked at because checkedEdits has already tried the same edits.
    return {std::nullopt, [&edits](EditorFields& fields) {
                for (const auto& [key, value] : edits) {
                    detailed::editField(fields, key, value);
                }
            }};
}

// The restart question gets a fixed answer either way, Yes with --restart and No without, so it
// never waits for a user. A null `terminal` means that there is nobody to ask.
std::shared_ptr<StreamPrompter> putPrompter(const PutCommand& command, std::ostream& err,
                                            std::istream* terminal) {
    return std::make_shared<StreamPrompter>(
        err, QuestionAnswers{command.restart ? PromptAnswer::Yes : PromptAnswer::No, command.yes,
                             terminal});
}

int runPut(const PutCommand& command, const std::string& password,
           const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    // The edits are checked against the fields before anything else: a bad one is a usage error.
    const auto edits = checkedEdits(command, err);
    if (!edits) {
        return kExitUsage;
    }
    const auto outcome =
        fleet::sendSettings(deviceLogin(command.recipient, password),
                            setupOf(environment, environment.dataFolder, command.history,
                                    putPrompter(command, err, environment.terminal)),
                            editedSettings(*edits), statusLines(out, err));
    // Success depends on --restart too: the outcome is judged against what the user asked for, not
    // just against the send.
    if (fleet::sentAsAsked(outcome, command.restart)) {
        return kExitSuccess;
    }
    // The window's message alone does not tell a command-line user how to get the file.
    if (!std::filesystem::exists(environment.dataFolder / detailed::kReceptionFileName)) {
        // Added to the messages already shown, and only when the data folder has no reception
        // file, since a put to one device starts from that file and does not read the device.
        err << "rx5ctl: no settings have been read yet: read them first with 'rx5ctl get --host "
               "H ...', then run put again with the --set KEY=VALUE changes (put --hosts FILE "
               "reads each host itself)\n";
    }
    return kExitFailure;
}

// What became of one host of put --hosts.
struct PutResult {
    std::unique_ptr<fleet::ScratchFolder> folder;  // its files until they are carried over
    std::ostringstream log;                        // its messages, shown in the file's order
    std::string result;
    bool done = false;
};

// Serves one host on a pool thread: reads its settings, then sends them back with the edits. It
// writes to its own `result` alone, never to the shared streams. Each early return leaves `done`
// false and a reason in `result.result` for the summary.
void putToHost(const PutCommand& command, const RecipientOptions& recipient,
               const std::string& password, const Edits& edits,
               const SettingsEnvironment& environment, std::istream* terminal,
               const std::filesystem::path& scratchParent, PutResult& result) {
    // A folder of its own keeps the reception file of this host apart from those of hosts served
    // at the same time. It belongs to the result, not to this function, because its files are
    // carried over later.
    result.folder = std::make_unique<fleet::ScratchFolder>(scratchParent);
    if (!result.folder->made()) {
        result.result = "not sent: no private folder can be made for its files";
        return;
    }
    // Kept here as well as in the setup, so that its last message can be quoted in the summary
    // after a failure.
    auto prompter = putPrompter(command, result.log, terminal);
    const auto login = deviceLogin(recipient, password);
    const auto setup = setupOf(environment, result.folder->path(), command.history, prompter);
    // The rows themselves are not needed: the read leaves the settings in the private folder, and
    // the send below starts from there.
    if (!fleet::readSettings(login, setup)) {
        result.result = "read failed: " + prompter->lastText();
        return;
    }
    const auto outcome = fleet::sendSettings(login, setup, editedSettings(edits),
                                             statusLines(result.log, result.log));
    // With --restart, a host whose outcome falls short of the restart is listed as failed, under
    // the same rule as a put to one device.
    if (!fleet::sentAsAsked(outcome, command.restart)) {
        result.result = "send failed: " + prompter->lastText();
        return;
    }
    result.done = true;
    result.result = command.restart ? "Transfer Complete (restart sent)" : "Transfer Complete";
}

// put --hosts: each host read into a private folder of its own, then sent the same edits, with
// --jobs hosts at once. What went on goes to `err` host by host in the file's order, as if the
// hosts had been served one after another, and each host's files are then carried into the
// data folder in that order; the summary goes to `out`.
int runPutHosts(const PutCommand& command, const std::string& password,
                const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    // Done once for the whole list, before the file of hosts is even read. The threads then share
    // the checked edits without changing them.
    const auto edits = checkedEdits(command, err);
    if (!edits) {
        return kExitUsage;
    }
    // The host argument stays empty because this function is called only when a hosts file was
    // given. An int in the result is the exit status, with the problem already reported.
    auto read = hostRows(command.hostsFile, {}, command.recipient.domain, err);
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    // Refers into `read`, which therefore has to stay alive and unchanged until the end of the
    // run.
    const auto& hosts = std::get<std::vector<HostRow>>(read);
    // Questions cannot be asked of a terminal for several hosts at once.
    std::istream* terminal = command.jobs == 1 ? environment.terminal : nullptr;
    const auto scratchParent = fleet::scratchParent();
    // Sized in full before any thread starts and never resized, so each thread can write its own
    // element without a lock and references to elements stay valid.
    std::vector<PutResult> results(hosts.size());
    // The first row is the heading; each host of the file adds exactly one row after it.
    std::vector<std::vector<std::string>> summary{{"Line", "Host", "Result"}};
    int done = 0;
    HostListTasks tasks;
    tasks.serve = [&](std::size_t row) {
        // A copy for this host, since the command is shared by the threads and must not have its
        // host changed.
        RecipientOptions recipient = command.recipient;
        recipient.host = hosts[row].host;
        putToHost(command, recipient, password, *edits, environment, terminal, scratchParent,
                  results[row]);
    };
    // Changes `done`, `summary` and `err` without a lock, which relies on rows being handed on one
    // after another. Being called in the file's order is also what puts the log and the summary in
    // that order.
    tasks.finished = [&](std::size_t row) {
        const HostRow& host = hosts[row];
        const std::string line = std::to_string(host.line);
        // A bad row was never served, so its result is untouched and must not be read as a host's.
        if (!host.problem.empty()) {
            reportBadRow(host, err);
            summary.push_back({line, "", "not sent: " + host.problem});
            return;
        }
        PutResult& result = results[row];
        err << "line " << host.line << ": " << host.host << '\n' << result.log.str();
        // Does not depend on `done`: the files of a host whose read or send failed are carried
        // over as well. A folder that could not be made has nothing to carry.
        if (result.folder && result.folder->made() &&
            !fleet::carryIntoDataFolder(result.folder->path(), environment.dataFolder)) {
            err << "rx5ctl: the files of " << host.host << " cannot be kept in the data folder\n";
        }
        // Given up here, after its path was last used, so that a long list does not hold on to the
        // folders of hosts already dealt with.
        result.folder.reset();
        // Files that could not be kept are reported above but do not turn a successful send into a
        // failure.
        done += result.done ? 1 : 0;
        summary.push_back({line, host.host, result.result});
    };
    const auto outcome = runHostList(hosts, command.jobs, tasks, err);
    // Gives the remaining hosts their row after an interruption. If 2 of 5 rows were handed on,
    // rows 2, 3 and 4 are listed as not started.
    for (std::size_t row = outcome.handedOn; row < hosts.size(); ++row) {
        summary.push_back({std::to_string(hosts[row].line), hosts[row].host, "not started"});
    }
    printColumns(summary, out);
    // The total counts bad lines too: two good hosts done and one bad line give "2 of 3 hosts
    // done."
    out << done << " of " << hosts.size() << (hosts.size() == 1 ? " host" : " hosts") << " done.\n";
    // Checked before the count, so an interrupted run returns 130 however many hosts were done.
    if (outcome.interrupted) {
        err << kInterruptedText;
        return kExitInterrupted;
    }
    // One bad line or failed host is enough for the failure status, even if the rest went through.
    return done == static_cast<int>(hosts.size()) ? kExitSuccess : kExitFailure;
}

// Works in the data folder like get, but with the history always off, as restart has no --history
// option.
int runRestart(const RestartCommand& command, const std::string& password,
               const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    const auto outcome = fleet::restartDevice(
        deviceLogin(command.recipient, password),
        setupOf(environment, environment.dataFolder, false, std::make_shared<StreamPrompter>(err)),
        statusLines(out, err));
    return outcome == detailed::kExchangeRestartSent ? kExitSuccess : kExitFailure;
}

// Gives access to the recipient whichever command the variant holds; each alternative must have a
// `recipient` member. The lambda's return type has to stay written out: without it the lambda
// would return a copy and the reference returned here would dangle.
const RecipientOptions& recipientOf(const SettingsCommand& command) {
    return std::visit([](const auto& c) -> const RecipientOptions& { return c.recipient; },
                      command);
}

}  // namespace

Parsed<GetCommand> parseGet(const std::vector<std::string>& arguments) {
    GetCommand command;
    if (auto problem = parseOptions(arguments, recipientHandlers(command.recipient),
                                    {{"--domain", &command.recipient.domain},
                                     {"--history", &command.history},
                                     {"--json", &command.json},
                                     {"--show-secrets", &command.showSecrets}})) {
        return *problem;
    }
    // Comes after the options are parsed, because it looks at the recipient they filled in.
    if (auto problem = checkRecipientHost("get", command.recipient)) {
        return *problem;
    }
    return command;
}

Parsed<PutCommand> parsePut(const std::vector<std::string>& arguments) {
    PutCommand command;
    // Needed only to notice the contradiction with --restart below. It is not stored in the
    // command, since leaving out --restart already means no restart.
    bool noRestart = false;
    auto handlers = hostListHandlers(command.recipient, command.hostsFile, command.jobs);
    // Both options fill the same list, and the flag tells checkedEdits whether the value is the
    // text itself or the path of a file.
    handlers["--set"] = editHandler(command.edits, "--set", false);
    handlers["--set-file"] = editHandler(command.edits, "--set-file", true);
    if (auto problem = parseOptions(arguments, handlers,
                                    {{"--domain", &command.recipient.domain},
                                     {"--yes", &command.yes},
                                     {"--restart", &command.restart},
                                     {"--no-restart", &noRestart},
                                     {"--history", &command.history}})) {
        return *problem;
    }
    // Unlike get and restart, put accepts a host list, so the check is given the hosts file along
    // with the recipient.
    if (auto problem = checkHostOrHosts("put", command.recipient, command.hostsFile)) {
        return *problem;
    }
    if (command.restart && noRestart) {
        return UsageError{"--restart and --no-restart exclude each other"};
    }
    return command;
}

Parsed<RestartCommand> parseRestart(const std::vector<std::string>& arguments) {
    RestartCommand command;
    if (auto problem = parseOptions(arguments, recipientHandlers(command.recipient),
                                    {{"--domain", &command.recipient.domain}})) {
        return *problem;
    }
    if (auto problem = checkRecipientHost("restart", command.recipient)) {
        return *problem;
    }
    return command;
}

int runSettingsCommand(const SettingsCommand& command, const SettingsEnvironment& environment,
                       std::ostream& out, std::ostream& err) {
    // Settled before the command is chosen, so a password typed on the terminal is asked for once,
    // even for a whole host list. Nothing here means the named password file failed and was
    // reported.
    const auto password = httpPassword(recipientOf(command).passwordFile, err);
    if (!password) {
        return kExitUsage;
    }
    if (const auto* get = std::get_if<GetCommand>(&command)) {
        return runGet(*get, *password, environment, out, err);
    }
    if (const auto* put = std::get_if<PutCommand>(&command)) {
        return put->hostsFile ? runPutHosts(*put, *password, environment, out, err)
                              : runPut(*put, *password, environment, out, err);
    }
    // std::get throws if the variant holds something else, so a new kind of command needs its own
    // branch above this line.
    return runRestart(std::get<RestartCommand>(command), *password, environment, out, err);
}

namespace {

// get, put and restart keep RX5Uty's files in its data folder and talk HTTP through its library.
int runInDataFolder(const SettingsCommand& command, const Console& console) {
    // An empty name is how a failure comes back; it must be caught before the environment is built
    // on it.
    const QString folder = detailed::prepareDataFolder(detailed::defaultDataFolder());
    if (folder.isEmpty()) {
        console.err << "rx5ctl: the data folder cannot be made\n";
        return kExitFailure;
    }
    // The HTTP library enters this code here and is passed down in the environment, so the
    // functions above do not name it themselves.
    const SettingsEnvironment environment{VyxHttpClient_Com, folder.toStdString(),
                                          console.terminal};
    return runSettingsCommand(command, environment, console.out, console.err);
}

// Joins a parser's result to runInDataFolder for the three verbs. The lambda takes the exact
// command type, which turns into the SettingsCommand variant when it is passed on. The data folder
// is therefore not touched until the command is run.
template <typename Command>
Parsed<Runner> settingsRunner(Parsed<Command> parsed) {
    return readyToRun(std::move(parsed), [](const Command& command, const Console& console) {
        return runInDataFolder(command, console);
    });
}

}  // namespace

// The option names in these texts are typed by hand and have to follow those that parseGet
// accepts.
const Verb kGetVerb{
    "get",
    "rx5ctl get --host H [--domain] [--port N] [--login-id ID] [--password-file FILE]\n"
    "           [--comm-time S] [--history] [--json] [--show-secrets]\n",
    "reads a device's detailed settings and lists them",
    "Reads the device's detailed settings as RX5Uty's page does with \"Get Settings\", keeps them\n"
    "in Setting.txt and lists them (Label<TAB>value). Files are kept in $RX5UTY_HOME, else in\n"
    "RX5Uty's own folder, shared with RX5Uty.\n"
    "\n"
    "--history         keep the login in the login history (history.log)\n"
    "--json            one JSON array of {\"key\", \"label\", \"value\"} objects\n"
    "--show-secrets    list the passwords and the WEP key as they are, not as ********\n",
    {kHostOptionText, kLoginOptionsText},
    [](const std::vector<std::string>& arguments) { return settingsRunner(parseGet(arguments)); },
};

// The dots after --set and --set-file in the usage line hold because each use appends another edit
// instead of replacing the last.
const Verb kPutVerb{
    "put",
    "rx5ctl put (--host H | --hosts FILE) [--domain] [--port N] [--login-id ID]\n"
    "           [--password-file FILE] [--comm-time S] [--set KEY=VALUE]...\n"
    "           [--set-file KEY=FILE]... [--yes] [--restart | --no-restart] [--history]\n"
    "           [--jobs N]\n",
    "sends the settings read last, with changes, after the editor's checks",
    "Sends the settings of Setting.txt (as 'rx5ctl get' or RX5Uty left them) with the --set\n"
    "changes typed into the editor's fields, after every check of the editor, and prints\n"
    "\"Transfer Complete\". Files are kept in $RX5UTY_HOME, else in RX5Uty's own folder.\n"
    "\n"
    "--set KEY=VALUE   type VALUE into the field of KEY, a parameter name such as time_diff\n"
    "--set-file KEY=FILE  the same with the first line of FILE, for passwords and keys\n"
    "--yes             answer OK when the IP Block leaves this computer out\n"
    "--restart         restart the device's communication function after the send\n"
    "--no-restart      do not restart it (the default)\n"
    "--history         keep the send in the settings history (SettingH_A_B_C_D.txt)\n"
    "--hosts FILE      instead of --host: each host of FILE (one a line, # starts a comment)\n"
    "                  is read, then sent its own settings with the same changes; a summary\n"
    "                  follows in the file's order\n"
    "--jobs N          with --hosts, how many hosts are served at once (1-64, default 8)\n",
    {kHostOptionText, kLoginOptionsText},
    [](const std::vector<std::string>& arguments) { return settingsRunner(parsePut(arguments)); },
};

// The option part is left blank because parseRestart takes nothing beyond the host and login
// options that the shared texts describe.
const Verb kRestartVerb{
    "restart",
    "rx5ctl restart --host H [--domain] [--port N] [--login-id ID] [--password-file FILE]\n"
    "               [--comm-time S]\n",
    "restarts a device's communication function",
    "Restarts the device's communication function, as the editor's \"RX-5 Restart\" does; the\n"
    "device is away for about a minute.\n"
    "\n",
    {kHostOptionText, kLoginOptionsText},
    [](const std::vector<std::string>& arguments) {
        return settingsRunner(parseRestart(arguments));
    },
};

}  // namespace rx5::ctl
