/*
 * Brings devices to the values that one template names. The template, the vars file and the host
 * list are first turned into one checked set of values per host, so a fault in a value stops the
 * run before the first exchange. Then each served row is read, compared and, unless only checking,
 * sent its values. The host list, the values and the states are vectors with the same row index; a
 * serve task writes only the state of its own row, and the printers and the exit status read the
 * states after the run.
 */
#include "rx5ctl/apply_verb.h"

#include <map>
#include <memory>
#include <sstream>

#include "VyxHttpClient.h"
#include "fleet/device_exchange.h"
#include "fleet/intended_state.h"
#include "fleet/json_text.h"
#include "fleet/scratch_folder.h"
#include "fleet/template_file.h"
#include "rx5ctl/host_list_run.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"
#include "settings_utility/detailed_settings/field_edits.h"
#include "settings_utility/detailed_settings/messages.h"

namespace rx5::ctl {
namespace {

using fleet::jsonString;
using fleet::TemplateValues;
using fleet::ValueChange;

// What became of one row of the host list.
struct HostState {
    // The start value, left in place for a row whose serve task has not run.
    std::string status = "not-started";  // unchanged, changed, would-change, failed, not-started
    std::vector<ValueChange> changes;
    // Empty for unchanged and would-change; otherwise the closing text of a send or the reason of
    // a failure.
    std::string message;
    std::ostringstream log;  // the messages of its exchanges
};

// The template's values for each host, every value checked against its field; or the problem
// (reported on `err`) before anything is sent.
std::optional<std::vector<TemplateValues>> valuesForHosts(const ApplyCommand& command,
                                                          const std::vector<HostRow>& rows,
                                                          std::ostream& err) {
    // The files are read before the first exchange, because the exchange library changes the
    // process's current directory and a relative name from the command line would then point
    // elsewhere.
    const auto templateText = readWholeFile(command.templateFile);
    if (!templateText) {
        err << "rx5ctl: cannot read the template '" << command.templateFile << "'\n";
        return std::nullopt;
    }
    // Parsed once for the whole run, then filled anew for each host in the loop below.
    auto lines = fleet::parseTemplate(*templateText, fleet::parameterKeys());
    if (const auto* problem = std::get_if<fleet::FileProblem>(&lines)) {
        err << "rx5ctl: " << command.templateFile << " line " << problem->line << ": "
            << problem->text << '\n';
        return std::nullopt;
    }
    // Stays empty without --vars; fillTemplate then gets null for both the table and the row.
    std::optional<fleet::VarsTable> vars;
    if (command.varsFile) {
        const auto varsText = readWholeFile(*command.varsFile);
        if (!varsText) {
            err << "rx5ctl: cannot read the vars file '" << *command.varsFile << "'\n";
            return std::nullopt;
        }
        auto parsed = fleet::parseVars(*varsText);
        if (const auto* problem = std::get_if<fleet::FileProblem>(&parsed)) {
            err << "rx5ctl: " << *command.varsFile << " line " << problem->line << ": "
                << problem->text << '\n';
            return std::nullopt;
        }
        vars = std::get<fleet::VarsTable>(std::move(parsed));
    }
    // One entry per row of the host list. A row with a problem keeps an empty entry, so the
    // indexes of rows and values still match.
    std::vector<TemplateValues> values(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HostRow& row = rows[i];
        if (!row.problem.empty()) {
            continue;
        }
        const fleet::VarsRow* varsRow = vars ? fleet::rowOfHost(*vars, row.host) : nullptr;
        // A null row is an error only when a vars file was given. One host without a row ends the
        // whole run, not just that host.
        if (vars && varsRow == nullptr) {
            err << "rx5ctl: " << *command.varsFile << " has no row for the host " << row.host;
            if (command.hostsFile) {
                err << " (" << *command.hostsFile << " line " << row.line << ")";
            }
            err << '\n';
            return std::nullopt;
        }
        auto filled = fleet::fillTemplate(std::get<std::vector<fleet::TemplateLine>>(lines),
                                          vars ? &*vars : nullptr, varsRow);
        if (const auto* problem = std::get_if<fleet::FileProblem>(&filled)) {
            err << "rx5ctl: " << command.templateFile << " line " << problem->line << ": "
                << problem->text << '\n';
            return std::nullopt;
        }
        values[i] = std::get<TemplateValues>(std::move(filled));
        // Each value is typed into throwaway fields, which applies the editor's rules without a
        // device. The fields start afresh for each host, so one host's values cannot influence the
        // check of the next.
        detailed::EditorFields scratch;
        for (const auto& [key, value] : values[i]) {
            if (auto problem = detailed::editField(scratch, key, value)) {
                err << "rx5ctl: " << command.templateFile << " (host " << row.host
                    << "): " << *problem << '\n';
                return std::nullopt;
            }
        }
    }
    return values;
}

// Serves one host and leaves the result in its state. The read always comes first, with --check
// too, since the differences are worked out from what the device holds now.
void applyToHost(const ApplyCommand& command, const fleet::DeviceLogin& login,
                 const TemplateValues& values, std::istream* terminal,
                 const std::filesystem::path& scratchParent, HostState& state) {
    // Set before anything can go wrong: the early returns for a missing scratch folder and a
    // failed read rely on it and add only the message.
    state.status = "failed";
    // Made for this host alone under the common parent. It must outlive both the read and the
    // send, which get its path through the setup.
    const fleet::ScratchFolder folder(scratchParent);
    if (!folder.made()) {
        state.message = std::string(fleet::kNoScratchFolder);
        return;
    }
    // One prompter serves the read and the send, so lastText() belongs to whichever spoke last,
    // and both write to this host's log. The restart answer is settled here from --restart; the
    // terminal is null when several hosts are served at once.
    auto prompter = std::make_shared<StreamPrompter>(
        state.log, QuestionAnswers{command.restart ? PromptAnswer::Yes : PromptAnswer::No,
                                   command.yes, terminal});
    const fleet::ExchangeSetup setup{VyxHttpClient_Com, folder.path(), false, prompter};
    const auto rows = fleet::readSettings(login, setup);
    if (!rows) {
        state.message = prompter->lastText();
        return;
    }
    // Stored before the --check test, so the differences are listed whether or not they are sent.
    state.changes = fleet::intendedChanges(detailed::valuesOfRows(*rows), values, login);
    if (state.changes.empty()) {
        state.status = "unchanged";
        return;
    }
    if (command.check) {
        state.status = "would-change";
        return;
    }
    // The lambda types all of the template's values, including those the device already has; the
    // changes found above decide only whether to send and what to list. It holds the values by
    // reference, so they must live until sendSettings returns.
    const auto outcome = fleet::sendSettings(
        login, setup,
        {std::nullopt,
         [&values](detailed::EditorFields& fields) { fleet::typeValues(values, fields); }},
        statusLines(state.log, state.log));
    // The same outcome can count differently depending on whether a restart was asked for. On
    // failure the prompter's last text becomes the reason shown in the table and the JSON.
    const bool sent = fleet::sentAsAsked(outcome, command.restart);
    state.status = sent ? "changed" : "failed";
    state.message = sent ? std::string(detailed::text::kTransferComplete) : prompter->lastText();
}

// Passwords and the WEP key are never shown in a listing of changes.
std::string hidden(const std::string& key, const std::string& value) {
    return fleet::listedValue(key, value, false);
}

// Joins the changes with semicolons: two of them read "A: old -> new; B: old -> new". A failed
// host's message follows its changes, so a send that failed shows both what was intended and why
// it did not happen. The message of a successful send is left out.
std::string changesText(const HostState& state) {
    std::string text;
    for (const ValueChange& change : state.changes) {
        text += (text.empty() ? "" : "; ") + change.key + ": " +
                shownValue(hidden(change.key, change.before)) + " -> " +
                shownValue(hidden(change.key, change.after));
    }
    if (!state.message.empty() && state.status == "failed") {
        text += (text.empty() ? "" : "; ") + state.message;
    }
    return text;
}

void printTable(const std::vector<HostRow>& rows, const std::vector<HostState>& states,
                std::ostream& out) {
    std::vector<std::vector<std::string>> table{{"Line", "Host", "Status", "Changes"}};
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool bad = !rows[i].problem.empty();
        // The row's own problem is asked first, because the state of a bad row says nothing about
        // it.
        const std::string status = bad ? "failed" : states[i].status;
        ++counts[status];
        table.push_back({std::to_string(rows[i].line), bad ? "" : rows[i].host, status,
                         bad ? "not sent: " + rows[i].problem : changesText(states[i])});
    }
    printColumns(table, out);
    std::string summary;
    // This list sets the order of the summary, and statuses without hosts are skipped: three
    // changed hosts and one failed give "3 changed, 1 failed." A new status must be added here, or
    // it would be counted but not printed.
    for (const char* status : {"unchanged", "changed", "would-change", "failed", "not-started"}) {
        if (counts[status] > 0) {
            summary +=
                (summary.empty() ? "" : ", ") + std::to_string(counts[status]) + " " + status;
        }
    }
    out << summary << ".\n";
}

// The separator goes before each object except the first, so no comma trails and an empty list
// still gives a valid array. Unlike the table, the message is given for successful sends too.
void printJson(const std::vector<HostRow>& rows, const std::vector<HostState>& states,
               std::ostream& out) {
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool bad = !rows[i].problem.empty();
        const HostState& state = states[i];
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"host\": " << jsonString(rows[i].host)
            << ", \"status\": " << jsonString(bad ? "failed" : state.status) << ", \"changes\": [";
        for (std::size_t c = 0; c < state.changes.size(); ++c) {
            const ValueChange& change = state.changes[c];
            out << (c == 0 ? "" : ", ") << "{\"key\": " << jsonString(change.key)
                << ", \"old\": " << jsonString(hidden(change.key, change.before))
                << ", \"new\": " << jsonString(hidden(change.key, change.after)) << '}';
        }
        out << "], \"message\": " << jsonString(bad ? rows[i].problem : state.message) << '}';
    }
    out << "\n]\n";
}

}  // namespace

// Options with a value go through the handlers, switches through the list of pointers, and both
// write straight into the command. The checks between options come after the whole line is read,
// so the order in which the user gives them does not matter.
Parsed<ApplyCommand> parseApply(const std::vector<std::string>& arguments) {
    ApplyCommand command;
    auto handlers = hostListHandlers(command.recipient, command.hostsFile, command.jobs);
    handlers["--template"] = storeIn(command.templateFile);
    handlers["--vars"] = storeIn(command.varsFile);
    if (auto problem = parseOptions(arguments, handlers,
                                    {{"--domain", &command.recipient.domain},
                                     {"--check", &command.check},
                                     {"--restart", &command.restart},
                                     {"--yes", &command.yes},
                                     {"--json", &command.json}})) {
        return *problem;
    }
    if (auto problem = checkHostOrHosts("apply", command.recipient, command.hostsFile)) {
        return *problem;
    }
    if (command.templateFile.empty()) {
        return UsageError{"apply needs --template FILE"};
    }
    if (command.check && command.restart) {
        return UsageError{"--check sends nothing, so it restarts nothing: not with --restart"};
    }
    return command;
}

// Whatever can be refused without a device (password, host list, values) is settled before
// runHostList starts. After that the results are printed in any case and the exit status is chosen
// last.
int runApply(const ApplyCommand& command, const Console& console) {
    const auto password = httpPassword(command.recipient.passwordFile, console.err);
    if (!password) {
        return kExitUsage;
    }
    auto read =
        hostRows(command.hostsFile, command.recipient.host, command.recipient.domain, console.err);
    // The variant holds either an exit status, passed on as it is, or the rows.
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    // A reference into the variant, used by the tasks and the printers, so the variant must stay
    // unchanged until the end.
    const auto& rows = std::get<std::vector<HostRow>>(read);
    const auto values = valuesForHosts(command, rows, console.err);
    if (!values) {
        return kExitUsage;
    }
    // Questions cannot be asked of a terminal for several hosts at once.
    std::istream* terminal = command.jobs == 1 ? console.terminal : nullptr;
    const auto scratchParent = fleet::scratchParent();
    // Sized before the run: tasks hold references to their elements, possibly several at once, so
    // the vector must not grow meanwhile.
    std::vector<HostState> states(rows.size());
    HostListTasks tasks;
    tasks.serve = [&](std::size_t row) {
        // Each task has its own copy of the login, so setting the host does not disturb a task
        // running beside it.
        fleet::DeviceLogin login = deviceLogin(command.recipient, *password);
        login.host = rows[row].host;
        applyToHost(command, login, (*values)[row], terminal, scratchParent, states[row]);
    };
    // A failed host's messages come out in one piece under its name instead of line by line while
    // other hosts are served. Hosts that went well print nothing here.
    tasks.finished = [&](std::size_t row) {
        if (!rows[row].problem.empty()) {
            reportBadRow(rows[row], console.err);
        } else if (states[row].status == "failed") {
            console.err << rows[row].host << ":\n" << states[row].log.str();
        }
    };
    const auto outcome = runHostList(rows, command.jobs, tasks, console.err);
    if (command.json) {
        printJson(rows, states, console.out);
    } else {
        printTable(rows, states, console.out);
    }
    // An interrupt outranks failures and drift, but the results so far are already printed, with
    // the unserved hosts as not-started.
    if (outcome.interrupted) {
        console.err << kInterruptedText;
        return kExitInterrupted;
    }
    bool failed = false;
    bool drift = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        failed = failed || !rows[i].problem.empty() || states[i].status == "failed";
        drift = drift || states[i].status == "would-change";
    }
    // Failure outranks drift: with one failed host and one that would change, the status is 1, not
    // 3.
    return failed ? kExitFailure : drift ? kExitDrift : kExitSuccess;
}

// The help text repeats the statuses, the JSON keys and the exit codes produced above, so a change
// to one of them needs a change here as well.
const Verb kApplyVerb{
    "apply",
    "rx5ctl apply (--host H | --hosts FILE) --template FILE [--vars FILE] [--check] [--restart]\n"
    "             [--yes] [--jobs N] [--json] [--domain] [--port N] [--login-id ID]\n"
    "             [--password-file FILE] [--comm-time S]\n",
    "gives each device the values a template names, and only those that differ",
    "Reads each device, compares it with the template and sends the values that differ (the\n"
    "device's other settings stay as they are), through the editor's checks as 'rx5ctl put'\n"
    "does. A device that already has them is sent nothing. Each host's status goes to the\n"
    "summary: unchanged, changed, would-change (--check) or failed, with the changed keys\n"
    "(old -> new; passwords and the WEP key as ********). Status 0 when every host has the\n"
    "values or was sent them, 1 when a host failed, 3 with --check when some host differs.\n"
    "\n"
    "--template FILE   KEY=VALUE lines for the keys to enforce (# starts a comment line); a\n"
    "                  value may hold {column} placeholders ({{ and }} for braces)\n"
    "--vars FILE       CSV with a heading line; the row whose host column names the host fills\n"
    "                  the placeholders. A missing row or column is an error, found before\n"
    "                  anything is sent\n"
    "--check           compare only: send nothing (a drift check for scripts)\n"
    "--restart         restart each device that was sent values, so that they take effect\n"
    "--yes             answer OK when the IP Block leaves this computer out\n"
    "--hosts FILE      instead of --host: each host of FILE (one a line, # starts a comment)\n"
    "--jobs N          how many hosts are served at once (1-64, default 8)\n"
    "--json            one JSON array of {\"host\", \"status\", \"changes\": [{\"key\", \"old\",\n"
    "                  \"new\"}], \"message\"} objects in the host file's order\n",
    {kHostOptionText, kLoginOptionsText},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseApply(arguments), runApply);
    },
};

}  // namespace rx5::ctl
