#include "rx5ctl/settings_commands.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "VyxHttpClient.h"
#include "common/address_text.h"
#include "rx5ctl/batch_files.h"
#include "rx5ctl/command_line.h"
#include "rx5ctl/json_text.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/text_table.h"
#include "settings_utility/detailed_settings/editor_controller.h"
#include "settings_utility/detailed_settings/field_edits.h"
#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/local_addresses.h"
#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/retrieval_controller.h"
#include "settings_utility/detailed_settings/settings_files.h"
#include "settings_utility/shell/data_folder.h"

namespace rx5::ctl {

namespace {

using detailed::ConnectionFields;
using detailed::EditorButtons;
using detailed::EditorController;
using detailed::EditorField;
using detailed::EditorFields;
using detailed::EditorView;
using detailed::ParamValues;
using detailed::RetrievalController;
using detailed::RetrievalView;
using detailed::SettingsRow;

ValueHandler editHandler(std::vector<PutCommand::Edit>& edits, const char* option, bool fromFile) {
    return [&edits, option, fromFile](const std::string& value) -> std::optional<std::string> {
        const auto eq = value.find('=');
        if (eq == std::string::npos) {
            return std::string(option) + " takes KEY=" + (fromFile ? "FILE" : "VALUE");
        }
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
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

// Shows every message on its own line(s) of `err` and answers the questions as the command
// line says: the restart question by --restart, the IP Block question by --yes or, on a
// terminal, by the user.
class ConsolePrompter final : public Prompter {
public:
    ConsolePrompter(std::ostream& err, PromptAnswer restartAnswer, bool yes, std::istream* terminal)
        : m_err(err), m_restartAnswer(restartAnswer), m_yes(yes), m_terminal(terminal) {}

    PromptAnswer show(const std::string& text, PromptIcon, PromptButtons buttons) override {
        m_err << text << std::endl;
        m_lastText = text;
        switch (buttons) {
            case PromptButtons::Ok:
                return PromptAnswer::Ok;
            case PromptButtons::YesNo:
                return m_restartAnswer;
            case PromptButtons::OkCancel:
                return m_yes || askTerminal() ? PromptAnswer::Ok : PromptAnswer::Cancel;
        }
        return PromptAnswer::Cancel;
    }

    // The text shown last, for a summary of what went wrong.
    const std::string& lastText() const { return m_lastText; }

private:
    bool askTerminal() {
        if (m_terminal == nullptr) {
            return false;
        }
        m_err << "OK? [y/N] " << std::flush;
        std::string answer;
        std::getline(*m_terminal, answer);
        return answer == "y" || answer == "Y" || answer == "yes";
    }

    std::ostream& m_err;
    PromptAnswer m_restartAnswer;
    bool m_yes;
    std::istream* m_terminal;
    std::string m_lastText;
};

// The page as a command line has it: the fields come from the options; the list is kept.
class ConsolePage final : public RetrievalView {
public:
    explicit ConsolePage(ConnectionFields fields) : m_fields(std::move(fields)) {}

    ConnectionFields connectionFields() const override { return m_fields; }
    void showConnectionFields(const ConnectionFields&) override {}
    void showSettingsRows(const std::vector<SettingsRow>&) override {}
    void showLoginHistory(const std::vector<std::string>&, std::optional<std::size_t>) override {}
    void setLoginHistoryEnabled(bool) override {}
    void showSettingsHistory(const std::vector<std::string>&) override {}
    void setStatusText(std::string_view) override {}
    void showGetSettings(bool, bool) override {}
    void showCancel(bool) override {}
    void startTimer() override {}
    void stopTimer() override {}
    void runEditor(const ParamValues&) override {}

private:
    ConnectionFields m_fields;
};

// The editor as a command line has it: the outcome of an exchange goes to the streams.
class ConsoleEditor final : public EditorView {
public:
    ConsoleEditor(EditorFields fields, std::ostream& out, std::ostream& err)
        : m_fields(std::move(fields)), m_out(out), m_err(err) {}

    EditorFields fields() const override { return m_fields; }
    void focusField(EditorField) override {}
    void setStatus(std::string_view text, bool) override {
        if (text == detailed::text::kTransferComplete) {
            m_out << text << std::endl;
        } else if (text == detailed::text::kSendingFailure) {
            m_err << text << std::endl;
        }
    }
    void showButtons(const EditorButtons&) override {}
    void startTimer() override {}
    void stopTimer() override {}

    EditorFields& editableFields() { return m_fields; }

private:
    EditorFields m_fields;
    std::ostream& m_out;
    std::ostream& m_err;
};

ConnectionFields connectionFieldsOf(const RecipientOptions& options, const std::string& password) {
    ConnectionFields fields;
    fields.domain = options.domain;
    fields.domainText = options.domain ? options.host : std::string();
    fields.addressText = options.domain ? std::string("0.0.0.0") : options.host;
    fields.loginId = options.loginId;
    fields.password = password;
    fields.port = options.port;
    return fields;
}

detailed::DetailedServices servicesOf(const RecipientOptions& options, bool history,
                                      const SettingsEnvironment& environment,
                                      std::shared_ptr<Prompter> prompter) {
    detailed::DetailedServices services;
    services.dataFolder = environment.dataFolder;
    services.http = environment.http;
    services.prompter = std::move(prompter);
    services.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    services.settings = [time = options.communicationTime, history] {
        return detailed::ExchangeSettings{time, history};
    };
    // One exchange at a time, on this thread: the command waits for it anyway.
    services.launchWorker = [](std::function<void()> job) { job(); };
    return services;
}

// Each step of an exchange ends within the time limit; the bound only guards against a loop.
constexpr int kMaxTicks = 64;

constexpr const char* kHiddenSecret = "********";

// A listing ends up in terminals and scripts' logs: the device's passwords and its WEP key show
// as asterisks there unless they are asked for.
std::string listedValue(const SettingsRow& row, bool showSecrets) {
    constexpr std::array<std::string_view, 3> kSecretKeys = {"login_passwd", "wlan_wep_key",
                                                             "pop3_passwd"};
    const std::string value = detailed::displayText(row.value);
    const bool secret =
        std::find(kSecretKeys.begin(), kSecretKeys.end(), row.key) != kSecretKeys.end();
    return secret && !showSecrets && !value.empty() ? kHiddenSecret : value;
}

void printRows(const std::vector<SettingsRow>& rows, const GetCommand& command, std::ostream& out) {
    if (!command.json) {
        for (const SettingsRow& row : rows) {
            out << row.label << '\t' << listedValue(row, command.showSecrets) << '\n';
        }
        return;
    }
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out << (i == 0 ? "" : ", ") << "{\"key\": " << jsonString(rows[i].key)
            << ", \"label\": " << jsonString(rows[i].label)
            << ", \"value\": " << jsonString(listedValue(rows[i], command.showSecrets)) << '}';
    }
    out << "]\n";
}

// Reads the device's settings as the page does, keeping them in Setting.txt; the rows, or
// nothing when the read failed (reported through the prompter).
std::optional<std::vector<SettingsRow>> readSettings(const RecipientOptions& recipient,
                                                     const std::string& password, bool history,
                                                     const SettingsEnvironment& environment,
                                                     std::shared_ptr<Prompter> prompter) {
    detailed::DetailedSession session(
        servicesOf(recipient, history, environment, std::move(prompter)));
    ConsolePage view(connectionFieldsOf(recipient, password));
    RetrievalController page(session, view);
    page.domainChosen(recipient.domain);
    page.getSettings();
    for (int tick = 0; tick < kMaxTicks && page.reading(); ++tick) {
        page.timerTick();
    }
    if (page.lastOutcome() != detailed::kReceptionReceived) {
        return std::nullopt;
    }
    return page.rows();
}

int runGet(const GetCommand& command, const std::string& password,
           const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    auto prompter = std::make_shared<ConsolePrompter>(err, PromptAnswer::No, false, nullptr);
    const auto rows =
        readSettings(command.recipient, password, command.history, environment, prompter);
    if (!rows) {
        return kExitFailure;
    }
    printRows(*rows, command, out);
    return kExitSuccess;
}

// Runs the editor's exchange to its end; the outcome the command wanted, or a failure.
int runEditor(EditorController& editor, std::int32_t wanted) {
    for (int tick = 0; tick < kMaxTicks && editor.running(); ++tick) {
        editor.timerTick();
    }
    return editor.lastOutcome() == wanted ? kExitSuccess : kExitFailure;
}

using Edits = std::vector<std::pair<std::string, std::string>>;

// The edits with the values of --set-file read, each checked against its field before anything
// is sent; nothing when one cannot be used (reported).
std::optional<Edits> checkedEdits(const PutCommand& command, std::ostream& err) {
    Edits edits;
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
        if (auto problem = detailed::editField(scratch, edit.key, value)) {
            err << "rx5ctl: " << *problem << '\n';
            return std::nullopt;
        }
        edits.emplace_back(edit.key, std::move(value));
    }
    return edits;
}

std::shared_ptr<ConsolePrompter> putPrompter(const PutCommand& command,
                                             const SettingsEnvironment& environment,
                                             std::ostream& err) {
    return std::make_shared<ConsolePrompter>(err,
                                             command.restart ? PromptAnswer::Yes : PromptAnswer::No,
                                             command.yes, environment.terminal);
}

// Sends the settings of Setting.txt with `edits` typed into the editor's fields, with the
// editor's checks, and restarts the device when the command says so.
int sendEdits(const PutCommand& command, const RecipientOptions& recipient, const Edits& edits,
              const std::string& password, const SettingsEnvironment& environment,
              std::shared_ptr<ConsolePrompter> prompter, std::ostream& out, std::ostream& err) {
    const std::filesystem::path folder = environment.dataFolder;
    const auto reception = detailed::readFileBytes(folder / detailed::kReceptionFileName);
    if (!reception) {
        prompter->show(std::string(detailed::text::kReceptionFileError), PromptIcon::Warning,
                       PromptButtons::Ok);
        return kExitFailure;
    }
    detailed::DetailedSession session(
        servicesOf(recipient, command.history, environment, std::move(prompter)));
    ConsoleEditor view({}, out, err);
    EditorController editor(session, view,
                            detailed::valuesOfRows(detailed::settingsRowsOf(*reception)),
                            detailed::localIpv4Addresses);
    EditorFields& fields = view.editableFields();
    fields = editor.openingFields();
    fields.recipient = connectionFieldsOf(recipient, password);
    for (const auto& [key, value] : edits) {
        detailed::editField(fields, key, value);
    }
    editor.domainChosen(recipient.domain);
    editor.sendSettings();
    return runEditor(
        editor, command.restart ? detailed::kExchangeRestartSent : detailed::kExchangeSettingsSent);
}

int runPut(const PutCommand& command, const std::string& password,
           const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    // The edits are checked against the fields before anything else: a bad one is a usage error.
    const auto edits = checkedEdits(command, err);
    if (!edits) {
        return kExitUsage;
    }
    const int status = sendEdits(command, command.recipient, *edits, password, environment,
                                 putPrompter(command, environment, err), out, err);
    // The window's message alone does not tell a command-line user how to get the file.
    if (status != kExitSuccess &&
        !std::filesystem::exists(std::filesystem::path(environment.dataFolder) /
                                 detailed::kReceptionFileName)) {
        err << "rx5ctl: no settings have been read yet: read them first with 'rx5ctl get --host "
               "H ...', then run put again with the --set KEY=VALUE changes (put --hosts FILE "
               "reads each host itself)\n";
    }
    return status;
}

// put --hosts: each host read, then sent the same edits; what went on goes to `err`, the
// summary to `out`.
int runPutHosts(const PutCommand& command, const std::string& password,
                const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    const auto edits = checkedEdits(command, err);
    if (!edits) {
        return kExitUsage;
    }
    const auto list = readWholeFile(*command.hostsFile);
    if (!list) {
        err << "rx5ctl: cannot read the host list '" << *command.hostsFile << "'\n";
        return kExitUsage;
    }
    const std::vector<HostRow> hosts = parseHostList(*list, command.recipient.domain);
    if (hosts.empty()) {
        err << "rx5ctl: the host list '" << *command.hostsFile << "' has no hosts\n";
        return kExitFailure;
    }
    std::vector<std::vector<std::string>> summary{{"Line", "Host", "Result"}};
    int done = 0;
    for (const HostRow& host : hosts) {
        const std::string line = std::to_string(host.line);
        if (!host.problem.empty()) {
            err << "line " << host.line << ": nothing sent: " << host.problem << '\n';
            summary.push_back({line, "", "not sent: " + host.problem});
            continue;
        }
        err << "line " << host.line << ": " << host.host << '\n';
        RecipientOptions recipient = command.recipient;
        recipient.host = host.host;
        auto prompter = putPrompter(command, environment, err);
        if (!readSettings(recipient, password, command.history, environment, prompter)) {
            summary.push_back({line, host.host, "read failed: " + prompter->lastText()});
            continue;
        }
        if (sendEdits(command, recipient, *edits, password, environment, prompter, err, err) !=
            kExitSuccess) {
            summary.push_back({line, host.host, "send failed: " + prompter->lastText()});
            continue;
        }
        ++done;
        summary.push_back(
            {line, host.host,
             command.restart ? "Transfer Complete (restart sent)" : "Transfer Complete"});
    }
    printColumns(summary, out);
    out << done << " of " << hosts.size() << (hosts.size() == 1 ? " host" : " hosts") << " done.\n";
    return done == static_cast<int>(hosts.size()) ? kExitSuccess : kExitFailure;
}

int runRestart(const RestartCommand& command, const std::string& password,
               const SettingsEnvironment& environment, std::ostream& out, std::ostream& err) {
    auto prompter = std::make_shared<ConsolePrompter>(err, PromptAnswer::No, false, nullptr);
    detailed::DetailedSession session(servicesOf(command.recipient, false, environment, prompter));
    ConsoleEditor view({}, out, err);
    EditorController editor(session, view, {}, detailed::localIpv4Addresses);
    view.editableFields().recipient = connectionFieldsOf(command.recipient, password);
    editor.domainChosen(command.recipient.domain);
    editor.restart();
    return runEditor(editor, detailed::kExchangeRestartSent);
}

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
    if (auto problem = checkRecipientHost("get", command.recipient)) {
        return *problem;
    }
    return command;
}

Parsed<PutCommand> parsePut(const std::vector<std::string>& arguments) {
    PutCommand command;
    bool noRestart = false;
    auto handlers = recipientHandlers(command.recipient);
    handlers["--set"] = editHandler(command.edits, "--set", false);
    handlers["--set-file"] = editHandler(command.edits, "--set-file", true);
    handlers["--hosts"] = [&command](const std::string& value) -> std::optional<std::string> {
        command.hostsFile = value;
        return std::nullopt;
    };
    if (auto problem = parseOptions(arguments, handlers,
                                    {{"--domain", &command.recipient.domain},
                                     {"--yes", &command.yes},
                                     {"--restart", &command.restart},
                                     {"--no-restart", &noRestart},
                                     {"--history", &command.history}})) {
        return *problem;
    }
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
    const RecipientOptions& recipient = recipientOf(command);
    const PasswordResult typed = readPassword(recipient.passwordFile);
    if (recipient.passwordFile && !typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return kExitUsage;
    }
    const std::string password = typed.password.value_or("");
    if (const auto* get = std::get_if<GetCommand>(&command)) {
        return runGet(*get, password, environment, out, err);
    }
    if (const auto* put = std::get_if<PutCommand>(&command)) {
        return put->hostsFile ? runPutHosts(*put, password, environment, out, err)
                              : runPut(*put, password, environment, out, err);
    }
    return runRestart(std::get<RestartCommand>(command), password, environment, out, err);
}

namespace {

constexpr std::string_view kHttpOptions =
    "--host H          the device's IPv4 address, or its host name with --domain\n"
    "--domain          H is a host name\n"
    "--port N          the device's HTTP port (default 80)\n"
    "--login-id ID     the device's login ID\n"
    "--password-file FILE  the first line of FILE is the password (else RX5_PASSWORD, else the\n"
    "                  terminal, else empty)\n"
    "--comm-time S     the time limit of each exchange in seconds: 3, 5, 8, 10 or 12 (default 5)\n"
    "Files are kept in $RX5UTY_HOME, else in RX5Uty's own folder.\n";

// get, put and restart keep RX5Uty's files in its data folder and talk HTTP through its library.
int runInDataFolder(const SettingsCommand& command, const Console& console) {
    const QString folder = shell::prepareDataFolder(shell::defaultDataFolder());
    if (folder.isEmpty()) {
        console.err << "rx5ctl: the data folder cannot be made\n";
        return kExitFailure;
    }
    const SettingsEnvironment environment{VyxHttpClient_Com, folder.toStdString(),
                                          console.terminal};
    return runSettingsCommand(command, environment, console.out, console.err);
}

template <typename Command>
Parsed<Runner> settingsRunner(Parsed<Command> parsed) {
    return readyToRun(std::move(parsed), [](const Command& command, const Console& console) {
        return runInDataFolder(command, console);
    });
}

}  // namespace

const Verb kGetVerb{
    "get",
    "rx5ctl get --host H [--domain] [--port N] [--login-id ID] [--password-file FILE]\n"
    "           [--comm-time S] [--history] [--json] [--show-secrets]\n",
    "reads a device's detailed settings and lists them",
    "Reads the device's detailed settings as RX5Uty's page does with \"Get Settings\", keeps them\n"
    "in Setting.txt and lists them (Label<TAB>value).\n"
    "\n"
    "--history         keep the login in the login history (history.log)\n"
    "--json            one JSON array of {\"key\", \"label\", \"value\"} objects\n"
    "--show-secrets    list the passwords and the WEP key as they are, not as ********\n",
    kHttpOptions,
    [](const std::vector<std::string>& arguments) { return settingsRunner(parseGet(arguments)); },
};

const Verb kPutVerb{
    "put",
    "rx5ctl put (--host H | --hosts FILE) [--domain] [--port N] [--login-id ID]\n"
    "           [--password-file FILE] [--comm-time S] [--set KEY=VALUE]...\n"
    "           [--set-file KEY=FILE]... [--yes] [--restart | --no-restart] [--history]\n",
    "sends the settings read last, with changes, after the editor's checks",
    "Sends the settings of Setting.txt (as 'rx5ctl get' or RX5Uty left them) with the --set\n"
    "changes typed into the editor's fields, after every check of the editor, and prints\n"
    "\"Transfer Complete\".\n"
    "\n"
    "--set KEY=VALUE   type VALUE into the field of KEY, a parameter name such as time_diff\n"
    "--set-file KEY=FILE  the same with the first line of FILE, for passwords and keys\n"
    "--yes             answer OK when the IP Block leaves this computer out\n"
    "--restart         restart the device's communication function after the send\n"
    "--no-restart      do not restart it (the default)\n"
    "--history         keep the send in the settings history (SettingH_A_B_C_D.txt)\n"
    "--hosts FILE      instead of --host: each host of FILE (one a line, # starts a comment)\n"
    "                  is read, then sent its own settings with the same changes\n",
    kHttpOptions,
    [](const std::vector<std::string>& arguments) { return settingsRunner(parsePut(arguments)); },
};

const Verb kRestartVerb{
    "restart",
    "rx5ctl restart --host H [--domain] [--port N] [--login-id ID] [--password-file FILE]\n"
    "               [--comm-time S]\n",
    "restarts a device's communication function",
    "Restarts the device's communication function, as the editor's \"RX-5 Restart\" does; the\n"
    "device is away for about a minute.\n"
    "\n",
    kHttpOptions,
    [](const std::vector<std::string>& arguments) {
        return settingsRunner(parseRestart(arguments));
    },
};

}  // namespace rx5::ctl
