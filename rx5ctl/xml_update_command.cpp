/*
 * Sends one file to a single device or to each device of a list, and reports how it went. Parsing
 * fills a command and rejects contradictory options; the run then reads the password once and
 * takes the single or the list path. Both paths end in the same per-device function, which checks
 * the entries, runs the update and judges the outcome from the last status text and the upload
 * result. A single device writes straight to the console streams, while listed devices write to
 * logs of their own, which are printed as each row is finished, with a summary table at the end.
 */
#include "rx5ctl/xml_update_command.h"

#include <filesystem>
#include <sstream>

#include "rx5ctl/host_list_run.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"
#include "xml_updater/update_runner.h"

namespace rx5::ctl {

namespace {

// The status line as a stream of lines: each text once, when it changes.
class StatusLines final : public xmlupdate::UpdateDisplay {
public:
    explicit StatusLines(std::ostream& out) : m_out(out) {}

    void setStatusLine(const std::string& text) override {
        // The last text starts empty, so an empty first status prints nothing.
        if (text != m_last) {
            m_out << text << std::endl;
            m_last = text;
        }
    }
    // Message line texts are dropped, and there is no button to enable here.
    void setMessageLine(const std::string&) override {}
    void enableUpdateButton() override {}
    // After the run this is the final status, from which updateDevice tells whether the update
    // completed.
    const std::string& last() const { return m_last; }

private:
    std::ostream& m_out;
    std::string m_last;
};

// Compared with the final status text, so it must match that text exactly; the summary also shows
// it as the result.
constexpr std::string_view kUpdateCompleted = "Update completed.";

// One device's update: the window's checks, then the whole update. True when it completed
// with the file sent.
bool updateDevice(const XmlUpdateCommand& command, const std::string& host, const std::string& file,
                  const std::string& password, std::ostream& out, std::ostream& err) {
    // The same prompter serves the checks and the run, so the messages of both go to err.
    StreamPrompter prompter(err);
    const auto inputs = xmlupdate::prepareUpdate(
        file, {host, command.loginId, password},
        {.httpPort = command.httpPort, .ftpPort = command.ftpPort}, prompter);
    // Entries that fail the checks end here, before runUpdate is called.
    if (!inputs) {
        return false;
    }
    StatusLines status(out);
    const auto upload = xmlupdate::runUpdate(*inputs, status, prompter, xmlupdate::libraryCalls());
    // Both conditions count: a run that ends with the completed text but a nonzero upload result
    // is still a failure.
    return status.last() == kUpdateCompleted && upload == 0;
}

// What became of one host of the list.
struct HostUpdate {
    // One log per host keeps the lines of hosts served at the same time from mixing.
    std::ostringstream log;  // its status lines and messages
    bool completed = false;
    bool started = false;
};

int updateHosts(const XmlUpdateCommand& command, const std::string& password, std::ostream& out,
                std::ostream& err) {
    auto read = hostRows(command.hostsFile, {}, true, err);
    // An int in place of rows is an exit status, handed on unchanged.
    if (const int* status = std::get_if<int>(&read)) {
        return *status;
    }
    const auto& rows = std::get<std::vector<HostRow>>(read);
    // Absolute before the first exchange: both libraries change the current directory.
    const std::string file = std::filesystem::absolute(command.file).string();
    // Sized once and never grown, so the reference each task takes stays valid and each host
    // writes only to its own element.
    std::vector<HostUpdate> updates(rows.size());
    std::vector<std::vector<std::string>> summary{{"Line", "Host", "Result"}};
    int completed = 0;
    HostListTasks tasks;
    // Writes nothing shared between hosts; the command, file and password are only read.
    tasks.serve = [&](std::size_t row) {
        HostUpdate& update = updates[row];
        update.started = true;
        update.completed =
            updateDevice(command, rows[row].host, file, password, update.log, update.log);
    };
    // Changes the counter and the summary without a lock, so calls for different rows must not
    // overlap.
    tasks.finished = [&](std::size_t row) {
        const HostRow& host = rows[row];
        const std::string line = std::to_string(host.line);
        // A row with a problem has no update to report, but it still counts in the total, so the
        // whole run then ends with kExitFailure.
        if (!host.problem.empty()) {
            reportBadRow(host, err);
            summary.push_back({line, "", "not sent: " + host.problem});
            return;
        }
        err << "line " << host.line << ": " << host.host << '\n' << updates[row].log.str();
        completed += updates[row].completed ? 1 : 0;
        summary.push_back(
            {line, host.host, updates[row].completed ? std::string(kUpdateCompleted) : "failed"});
    };
    const auto outcome = runHostList(rows, command.jobs, tasks, err);
    // Rows from handedOn on were not passed to finished, so they get their summary lines here.
    // With 5 rows and handedOn 3, the rows at index 3 and 4 are listed as not started.
    for (std::size_t row = outcome.handedOn; row < rows.size(); ++row) {
        summary.push_back({std::to_string(rows[row].line), rows[row].host, "not started"});
    }
    printColumns(summary, out);
    out << completed << " of " << rows.size() << (rows.size() == 1 ? " host" : " hosts")
        << " updated.\n";
    // Comes after the summary, so an interrupted run still shows what was done, and its status
    // takes precedence over success or failure.
    if (outcome.interrupted) {
        err << kInterruptedText;
        return kExitInterrupted;
    }
    return completed == static_cast<int>(rows.size()) ? kExitSuccess : kExitFailure;
}

}  // namespace

Parsed<XmlUpdateCommand> parseXmlUpdate(const std::vector<std::string>& arguments) {
    // The handlers below write into this object through references, so it must outlive them.
    XmlUpdateCommand command;
    bool hostSeen = false;
    // Makes a handler for one port option. A bad value returns the message before the target is
    // touched; 0 parses as a number but is refused as well.
    const auto port = [](const char* option, std::uint16_t& target) -> ValueHandler {
        return [option, &target](const std::string& value) -> std::optional<std::string> {
            const auto number = parseUint16(value);
            if (!number || *number == 0) {
                return std::string(option) + " needs a port number 1-65535, not '" + value + "'";
            }
            target = *number;
            return std::nullopt;
        };
    };
    const std::map<std::string, ValueHandler> handlers{
        {"--host",
         [&](const std::string& value) -> std::optional<std::string> {
             command.host = value;
             // Kept apart from the value, so an empty --host still counts as given when the
             // options are checked below.
             hostSeen = true;
             return std::nullopt;
         }},
        {"--login-id", storeIn(command.loginId)},
        {"--password-file", storeIn(command.passwordFile)},
        {"--password", refusedPassword()},
        {"--hosts", storeIn(command.hostsFile)},
        {"--jobs", jobsHandler(command.jobs)},
        {"--http-port", port("--http-port", command.httpPort)},
        {"--ftp-port", port("--ftp-port", command.ftpPort)},
    };
    const auto file = [&](const std::string& word) -> std::optional<std::string> {
        // The file name doubles as the mark that one was given, so a second plain word is an
        // error.
        if (!command.file.empty()) {
            return "xml-update takes one FILE, not also '" + word + "'";
        }
        command.file = word;
        return std::nullopt;
    };
    if (auto problem = parseOptions(arguments, handlers, {}, file)) {
        return *problem;
    }
    if (hostSeen && command.hostsFile) {
        return UsageError{"--host and --hosts exclude each other"};
    }
    // Reached with at most one of the two host options, so this catches neither being given, or no
    // FILE.
    if ((!hostSeen && !command.hostsFile) || command.file.empty()) {
        return UsageError{"xml-update needs --host and a FILE (or --hosts LIST and a FILE)"};
    }
    return command;
}

int runXmlUpdate(const XmlUpdateCommand& command, std::ostream& out, std::ostream& err) {
    // Read once before the paths part, so all hosts of a list share one password and it is asked
    // for at most once.
    const PasswordResult typed = readPassword(command.passwordFile);
    if (!typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return kExitUsage;
    }
    if (command.hostsFile) {
        return updateHosts(command, *typed.password, out, err);
    }
    return updateDevice(command, command.host, command.file, *typed.password, out, err)
               ? kExitSuccess
               : kExitFailure;
}

// The values follow the order of Verb's fields. The empty braces are the shared options, which add
// nothing to the help because the details list every option.
const Verb kXmlUpdateVerb{
    "xml-update",
    "rx5ctl xml-update --host HOST [--login-id ID] [--password-file FILE] [--http-port N]\n"
    "                  [--ftp-port N] FILE\n"
    "rx5ctl xml-update --hosts LIST [--jobs N] ... FILE\n",
    "puts an XML file into the device's folder C:/www",
    "Puts the XML FILE into C:/www of the device at HOST by FTP: the device's FTP server is\n"
    "switched on and the device restarted, the file sent, then the device set back and\n"
    "restarted again. Each status is printed as it changes, messages go to standard error.\n"
    "\n"
    "--host HOST       the device's address or host name\n"
    "--hosts LIST      instead of --host: each host of LIST (one a line, # starts a comment),\n"
    "                  --jobs at once; each host's statuses and messages go to standard error\n"
    "                  in the list's order, a summary to standard output\n"
    "--jobs N          how many hosts are updated at once (1-64, default 8)\n"
    "--login-id ID     the device's login ID\n"
    "--password-file FILE  the first line of FILE is the password (else RX5_PASSWORD, else the\n"
    "                  terminal without echo)\n"
    "--http-port N     the device's HTTP port (default 80)\n"
    "--ftp-port N      the device's FTP port (default 21)\n",
    {},
    [](const std::vector<std::string>& arguments) {
        // A usage error passes through readyToRun unchanged; otherwise the command moves into the
        // runner, so it no longer depends on the arguments.
        return readyToRun(parseXmlUpdate(arguments),
                          [](const XmlUpdateCommand& command, const Console& console) {
                              return runXmlUpdate(command, console.out, console.err);
                          });
    },
};

}  // namespace rx5::ctl
