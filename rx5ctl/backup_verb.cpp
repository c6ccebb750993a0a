/*
 * Reads the settings of one or more devices and keeps each in its own file of the backup folder. A
 * serve task writes only the HostBackup of its own row. What concerns the folder as a whole is
 * done once after the run, from those records: first the manifest, then the printed results, then
 * the commit if asked for. The exit status is a success only when each row was saved and these
 * steps worked too.
 */
#include "rx5ctl/backup_verb.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>

#include "VyxHttpClient.h"
#include "fleet/backup_folder.h"
#include "fleet/device_exchange.h"
#include "fleet/git_commit.h"
#include "fleet/json_text.h"
#include "fleet/scratch_folder.h"
#include "rx5ctl/host_list_run.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"

namespace rx5::ctl {
namespace {

using fleet::BackupRecord;
using fleet::jsonString;

// One row of the host list, as the run left it.
struct HostBackup {
    BackupRecord record;
    std::ostringstream log;  // the messages of its read
    // Set when the read begins, so a host whose read failed counts as served. Rows that were not
    // served bring no record to the manifest.
    bool served = false;
    std::string problem;  // a bad line's
};

// Reads one device and saves the text, leaving the outcome in the record. Nothing is returned: the
// callers judge by record.saved.
void backUp(const fleet::DeviceLogin& login, const std::filesystem::path& folder,
            const std::filesystem::path& scratchParent, HostBackup& backup) {
    backup.served = true;
    auto prompter = std::make_shared<StreamPrompter>(backup.log);
    const auto text = fleet::readParameterText(login, VyxHttpClient_Com, scratchParent, prompter);
    BackupRecord& record = backup.record;
    // Time and result are filled in before saveBackup gets the record, and they describe a failed
    // read just as well.
    record.time = fleet::utcTimeText(std::chrono::system_clock::now());
    record.result = prompter->lastText();
    // Without a text saveBackup is not called, so a failed read leaves the host's earlier file
    // alone.
    if (text && fleet::saveBackup(folder, *text, record)) {
        record.saved = true;
        return;
    }
    // The read itself worked, so the prompter's last text does not explain this failure and is
    // replaced.
    if (text) {
        record.result = "the backup file cannot be written";
    }
    // Reached only on failure. The printers then go by record.hasFile to tell whether an earlier
    // backup is still there.
    fleet::describeKeptBackup(folder, record);
}

// The order of the questions matters: for a bad line or a row not served the record holds no
// result, so both are settled before it is looked at.
std::string resultText(const HostBackup& backup) {
    if (!backup.problem.empty()) {
        return "not sent: " + backup.problem;
    }
    if (!backup.served) {
        return "not started";
    }
    const BackupRecord& record = backup.record;
    if (record.saved) {
        return "saved";
    }
    return "failed: " + record.result + (record.hasFile ? " (the previous backup is kept)" : "");
}

// The flag is true when the hosts came from a file; only then does a column of line numbers make
// sense.
void printTable(const std::vector<HostRow>& rows, const std::vector<HostBackup>& backups,
                bool lines, std::ostream& out) {
    std::vector<std::vector<std::string>> table;
    table.push_back(lines ? std::vector<std::string>{"Line", "Host", "Result"}
                          : std::vector<std::string>{"Host", "Result"});
    int saved = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::string> cells{rows[i].problem.empty() ? rows[i].host : "",
                                       resultText(backups[i])};
        if (lines) {
            cells.insert(cells.begin(), std::to_string(rows[i].line));
        }
        table.push_back(std::move(cells));
        // The total below is the number of rows, bad and unserved ones included: two saved hosts
        // and one bad line give "2 of 3 hosts backed up."
        saved += backups[i].record.saved ? 1 : 0;
    }
    printColumns(table, out);
    out << saved << " of " << rows.size() << (rows.size() == 1 ? " host" : " hosts")
        << " backed up.\n";
}

void printJson(const std::vector<HostRow>& rows, const std::vector<HostBackup>& backups,
               const std::string& folder, std::ostream& out) {
    out << '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HostBackup& backup = backups[i];
        const BackupRecord& record = backup.record;
        // Asks in the same order as resultText, so the table and the JSON agree. A failed read and
        // a failed write share one status; the message tells them apart.
        const std::string status = !backup.problem.empty() ? "failed"
                                   : !backup.served        ? "not-started"
                                   : record.saved          ? "saved"
                                                           : "failed";
        const std::string message = !backup.problem.empty() ? backup.problem : record.result;
        // The path is built from the folder as the user typed it, so a relative DIR gives a
        // relative path. File and hash are a bare null without a file, while a failed host with an
        // earlier backup still names that one.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"host\": " << jsonString(rows[i].host)
            << ", \"status\": " << jsonString(status) << ", \"message\": " << jsonString(message)
            << ", \"file\": "
            << (record.hasFile ? jsonString((std::filesystem::path(folder) /
                                             fleet::backupFileName(rows[i].host))
                                                .string())
                               : "null")
            << ", \"sha256\": " << (record.hasFile ? jsonString(record.sha256) : "null") << '}';
    }
    out << "\n]\n";
}

}  // namespace

Parsed<BackupCommand> parseBackup(const std::vector<std::string>& arguments) {
    BackupCommand command;
    const auto handlers = hostListHandlers(command.recipient, command.hostsFile, command.jobs);
    // Takes the words that are not options. The first becomes DIR and another is refused: "backup
    // a b" ends with "backup takes one DIR, not also 'b'".
    const auto folder = [&command](const std::string& word) -> std::optional<std::string> {
        if (!command.folder.empty()) {
            return "backup takes one DIR, not also '" + word + "'";
        }
        command.folder = word;
        return std::nullopt;
    };
    if (auto problem = parseOptions(arguments, handlers,
                                    {{"--domain", &command.recipient.domain},
                                     {"--commit", &command.commit},
                                     {"--json", &command.json}},
                                    folder)) {
        return *problem;
    }
    if (auto problem = checkHostOrHosts("backup", command.recipient, command.hostsFile)) {
        return *problem;
    }
    if (command.folder.empty()) {
        return UsageError{"backup needs the backup folder DIR"};
    }
    return command;
}

// The password, the folder and the host list are settled before any device is read, so a mistake
// in the command costs no exchange.
int runBackup(const BackupCommand& command, const Console& console) {
    const auto password = httpPassword(command.recipient.passwordFile, console.err);
    if (!password) {
        return kExitUsage;
    }
    // Absolute before the first exchange: the exchange library changes the current directory.
    const auto folder = std::filesystem::absolute(command.folder);
    // Asked before the folder is prepared, so a refused --commit does not leave a new folder
    // behind. The folder may not exist yet at this point.
    if (command.commit && !fleet::inGitWorkTree(folder)) {
        console.err << "rx5ctl: --commit: '" << command.folder << "' is not in a git work tree\n";
        return kExitUsage;
    }
    if (auto problem = fleet::prepareBackupFolder(folder)) {
        console.err << "rx5ctl: " << *problem << '\n';
        return kExitFailure;
    }
    // This too must come before the first exchange, while a relative name of the hosts file still
    // points where the user meant.
    auto read =
        hostRows(command.hostsFile, command.recipient.host, command.recipient.domain, console.err);
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    const auto& rows = std::get<std::vector<HostRow>>(read);

    const auto scratchParent = fleet::scratchParent();
    // Sized once, since the tasks keep references to the elements while they run.
    std::vector<HostBackup> backups(rows.size());
    // Copied for all rows up front, so the printers know a bad line without depending on its serve
    // task.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        backups[row].problem = rows[row].problem;
    }
    HostListTasks tasks;
    tasks.serve = [&](std::size_t row) {
        fleet::DeviceLogin login = deviceLogin(command.recipient, *password);
        login.host = rows[row].host;
        backups[row].record.host = rows[row].host;
        backUp(login, folder, scratchParent, backups[row]);
    };
    // Only bad lines and hosts without a new backup are reported here, the latter with all the
    // messages of their read.
    tasks.finished = [&](std::size_t row) {
        const HostBackup& backup = backups[row];
        if (!backup.problem.empty()) {
            reportBadRow(rows[row], console.err);
        } else if (!backup.record.saved) {
            console.err << rows[row].host << ":\n" << backup.log.str();
        }
    };
    const auto outcome = runHostList(rows, command.jobs, tasks, console.err);

    std::vector<BackupRecord> records;
    std::vector<std::string> hosts;
    bool allSaved = true;
    // A bad or unserved row was not saved and so turns the exit status into a failure, but only
    // served hosts go on to the manifest and the commit.
    for (const HostBackup& backup : backups) {
        allSaved = allSaved && backup.record.saved;
        if (backup.served) {
            records.push_back(backup.record);
            hosts.push_back(backup.record.host);
        }
    }
    // The folder may be shared with other runs at this moment (one per device, say).
    const fleet::BackupFolderLock lock(folder);
    // Without the lock the manifest is not touched. The lock object lives until the function
    // returns, so the commit below runs under it as well. A failure here is remembered for the
    // exit status, but the results are still printed.
    if (!lock.held() || !fleet::updateManifest(folder, records)) {
        console.err << "rx5ctl: the manifest cannot be written into '" << command.folder << "'\n";
        allSaved = false;
    }
    if (command.json) {
        printJson(rows, backups, command.folder, console.out);
    } else {
        printTable(rows, backups, command.hostsFile.has_value(), console.out);
    }
    // Tried even when some hosts failed, so the backups that did succeed are not held back. Its
    // messages go to the error stream, which keeps the JSON on the output stream readable by a
    // program.
    if (command.commit) {
        const auto committed = fleet::commitChangedBackups(folder, hosts);
        if (!committed.ok) {
            console.err << "rx5ctl: nothing committed: " << committed.problem << '\n';
            allSaved = false;
        } else if (committed.changedHosts.empty()) {
            console.err << "No backup changed: nothing committed.\n";
        } else {
            console.err << "Committed " << committed.commitId.substr(0, 12) << ": "
                        << committed.changedHosts.size() << " changed backup"
                        << (committed.changedHosts.size() == 1 ? "" : "s") << ".\n";
        }
    }
    // Asked last, so hosts read before the interrupt have already gone through the manifest, the
    // results and the commit.
    if (outcome.interrupted) {
        console.err << kInterruptedText;
        return kExitInterrupted;
    }
    return allSaved ? kExitSuccess : kExitFailure;
}

// The help describes the JSON keys, the manifest and the commit, so it has to follow changes to
// printJson and runBackup.
const Verb kBackupVerb{
    "backup",
    "rx5ctl backup (--host H | --hosts FILE) [--jobs N] [--domain] [--port N] [--login-id ID]\n"
    "              [--password-file FILE] [--comm-time S] [--commit] [--json] DIR\n",
    "keeps each device's settings in a backup folder",
    "Reads each device's settings as 'rx5ctl get' does (RX5Uty's own files stay as they are)\n"
    "and keeps them in DIR/HOST.txt, byte for byte as get keeps them in Setting.txt. DIR is made\n"
    "for the user only (0700), each file too (0600); a file is written anew and renamed into\n"
    "place, so a failed read keeps the host's previous backup. DIR/manifest.json lists each\n"
    "host backed up there with the result and time (UTC) of its latest read, the size and the\n"
    "SHA-256 of its file; runs into one folder, also at the same time, add up.\n"
    "\n"
    "--hosts FILE      instead of --host: each host of FILE (one a line, # starts a comment)\n"
    "--jobs N          how many hosts are read at once (1-64, default 8)\n"
    "--commit          when DIR is in a git work tree, commit the backups that changed (one\n"
    "                  commit naming their hosts; none when nothing changed)\n"
    "--json            one JSON array of {\"host\", \"status\", \"message\", \"file\", "
    "\"sha256\"}\n"
    "                  objects in the host file's order\n",
    {kHostOptionText, kLoginOptionsText},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseBackup(arguments), runBackup);
    },
};

}  // namespace rx5::ctl
