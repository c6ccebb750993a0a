/*
 * Searches the network for devices, gives them new addresses and lists the PC's network cards,
 * with the parsing, running and help of the three verbs for it. The parsed network options become
 * a NetworkInitialization object in makeNetwork, and searchToEnd runs it on a local Qt event loop
 * until the search ends. Setting addresses builds on that: a search must have finished before
 * applyRow can pick a device by its MAC address, and another one must follow before verifyRow can
 * check the outcome. Messages reach the error stream through a StreamPrompter, whose last text
 * also serves as the reason for a row that was not sent.
 */
#include "rx5ctl/discovery_verbs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>

#include <optional>

#include "common/address_text.h"
#include "common/cp932.h"
#include "fleet/json_text.h"
#include "rx5ctl/batch_files.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"
#include "settings_utility/discovery/network_initialization.h"

namespace rx5::ctl {

using fleet::jsonString;
namespace {

// The handler refers to target and seen, so both must stay in place until parseOptions has
// finished; the parse functions keep them in local variables. A refused value leaves both
// unchanged.
ValueHandler addressHandler(const char* option, std::array<std::uint8_t, 4>& target,
                            bool* seen = nullptr) {
    return [option, &target, seen](const std::string& value) -> std::optional<std::string> {
        const auto address = parseIpv4(value);
        if (!address) {
            return std::string(option) + " needs a dotted IPv4 address, not '" + value + "'";
        }
        target = *address;
        // The address alone cannot tell whether the option was given, as a typed value may equal
        // the one already there.
        if (seen) {
            *seen = true;
        }
        return std::nullopt;
    };
}

// Takes whatever parseUint16 accepts, 0 included, with no narrower range of its own. A refused
// value leaves the target as it was.
ValueHandler portHandler(const char* option, std::uint16_t& target) {
    return [option, &target](const std::string& value) -> std::optional<std::string> {
        const auto port = parseUint16(value);
        if (!port) {
            return std::string(option) + " needs a port number 0-65535, not '" + value + "'";
        }
        target = *port;
        return std::nullopt;
    };
}

// The network options; `broadcastGiven` tells whether --broadcast was used.
std::map<std::string, ValueHandler> networkHandlers(NetworkOptions& network, bool& broadcastGiven) {
    // The handlers write straight into `network`, so values given before a faulty option are
    // already stored when parsing fails; the parse functions then drop the whole command.
    // parseSetIp adds its own options to this map.
    return {
        {"--broadcast", addressHandler("--broadcast", network.broadcast, &broadcastGiven)},
        {"--send-port", portHandler("--send-port", network.sendPort)},
        {"--recv-port", portHandler("--recv-port", network.receivePort)},
        {"--interface",
         [&network](const std::string& value) -> std::optional<std::string> {
             // An empty interfaceName stands for "no card chosen", as checkNetworkOptions reads
             // it, so an empty value must not be stored as if it were a name.
             if (value.empty()) {
                 return std::string("--interface needs the name of a network card");
             }
             network.interfaceName = value;
             return std::nullopt;
         }},
        {"--repeat",
         [&network](const std::string& value) -> std::optional<std::string> {
             const auto count = parseUint16(value);
             // The empty result has to be tested before it is dereferenced. With the limit of 10
             // that the help text gives, 1 and 10 are taken while 0 and 11 are refused.
             if (!count || *count < 1 || *count > discovery::kMaxSearchRequests) {
                 return "--repeat takes 1 to " + std::to_string(discovery::kMaxSearchRequests) +
                        ", not '" + value + "'";
             }
             network.repeat = *count;
             return std::nullopt;
         }},
    };
}

// The flag is tested and not the address, so typing the default broadcast address together with
// --interface is refused as well.
std::optional<UsageError> checkNetworkOptions(const NetworkOptions& network, bool broadcastGiven) {
    if (broadcastGiven && !network.interfaceName.empty()) {
        return UsageError{"--broadcast and --interface exclude each other"};
    }
    return std::nullopt;
}

using discovery::NetworkInitialization;
using discovery::ResultListModel;

// Sets each option before the first search starts. The network object keeps reporting through the
// prompter, so the prompter must outlive it; callers declare it first, which destroys it last.
std::unique_ptr<NetworkInitialization> makeNetwork(const NetworkOptions& options,
                                                   Prompter& prompter) {
    NetworkInitialization::Options networkOptions;
    // Going through dotted text keeps the order of the four bytes; a QHostAddress made from a
    // 32-bit number would need them in host order.
    networkOptions.broadcastAddress =
        QHostAddress(QString::fromStdString(formatIpv4(options.broadcast)));
    networkOptions.searchRequests = options.repeat;
    auto network = std::make_unique<NetworkInitialization>(prompter, networkOptions);
    network->setSendPort(options.sendPort);
    network->setReceivePort(options.receivePort);
    // Without --interface the name is empty and is passed on as such.
    network->setSearchNetwork(options.interfaceName);
    return network;
}

// Runs one search to its end. False when it could not be started (already reported).
bool searchToEnd(NetworkInitialization& network) {
    QEventLoop loop;
    // The connection ends when the local loop is destroyed, so a second search on the same object,
    // as --verify makes, does not signal a loop that is gone.
    QObject::connect(&network, &NetworkInitialization::searchFinished, &loop, &QEventLoop::quit);
    network.startSearch();
    // A failed start shows in the mode, not in a return value. Entering the loop then would mean
    // waiting for an end that may never be signalled.
    if (network.mode() != discovery::SearchMode::Searching) {
        return false;
    }
    loop.exec();
    // A reply's message waits for its receive handler to return: one that came just before the
    // end is shown too.
    QCoreApplication::sendPostedEvents(&network, QEvent::MetaCall);
    return true;
}

// An empty list prints as [], so a script gets a valid array whether or not a device answered.
void printJson(const ResultListModel& list, std::ostream& out) {
    out << '[';
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto& texts = list.row(row);
        out << (row == 0 ? "" : ", ")
            << "{\"ip\": " << jsonString(texts[ResultListModel::IpAddress])
            << ", \"mask\": " << jsonString(texts[ResultListModel::SubnetMask])
            << ", \"mac\": " << jsonString(texts[ResultListModel::MacAddress]) << '}';
    }
    out << "]\n";
}

void printTable(const ResultListModel& list, std::ostream& out) {
    if (list.rowCount() == 0) {
        out << "No device found.\n";
        return;
    }
    std::vector<std::vector<std::string>> rows{{"IP Address", "Subnet Mask", "MAC Address"}};
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto& texts = list.row(row);
        // Takes the texts of a row in the model's own order, so the heading above has to match the
        // number and order of the ResultListModel columns.
        rows.push_back({texts.begin(), texts.end()});
    }
    printColumns(rows, out);
    out << list.rowCount() << (list.rowCount() == 1 ? " device" : " devices") << " found.\n";
}

// What became of one row of a setting: whether the device completed it, the text that says
// so (or why nothing was sent), and with --verify what the next search saw.
struct RowResult {
    std::optional<discovery::SettingOutcome> outcome;  // the device's answer, when one came
    std::string text;
    // Empty when no verification was made for the row. False also covers a second search that
    // could not start.
    std::optional<bool> verified;
    std::string verification;

    // An empty optional is unequal to Completed, so a row that was not sent or not answered does
    // not count as completed.
    bool completed() const { return outcome == discovery::SettingOutcome::Completed; }
};

// Gives the device of `row` its new address and mask, with the checks of the Network Settings
// dialog against the table of the last search. Messages go to the prompter.
RowResult applyRow(NetworkInitialization& network, const PlanRow& row, const std::string& loginId,
                   const std::string& password, StreamPrompter& prompter) {
    RowResult result;
    // The order of the three steps is fixed: select the device, hand over the entry, start the
    // setting. Each relies on what the one before left in the network object. An early return
    // leaves the outcome empty, which marks the row as not completed.
    if (!network.selectByMacText(row.mac)) {
        result.text = "No device with MAC address " + row.mac + " answered the search.";
        // This text is made here, so it has to be shown here too: runSetIp prints nothing more for
        // a single device without an outcome.
        prompter.show(result.text, PromptIcon::Warning, PromptButtons::Ok);
        return result;
    }
    if (const auto failure = network.acceptSettingEntry({row.ip, row.mask}, loginId, password)) {
        result.text = *failure;
        return result;
    }
    // The core bounds the wait and reports a device that never answers as an outcome too.
    std::optional<discovery::SettingOutcome> outcome;
    QEventLoop loop;
    // Connected before startSetting, so the handler is in place when the answer comes. It writes
    // to a local variable, which is sound because the connection ends with the loop when this
    // function returns.
    QObject::connect(&network, &NetworkInitialization::settingReplyReported, &loop,
                     [&](discovery::SettingOutcome reported) {
                         outcome = reported;
                         loop.quit();
                     });
    // Without Sent there is no answer to wait for, so the loop must not be entered. The return
    // value gives no text; the reason is the message the prompter showed last.
    if (network.startSetting() != discovery::SettingStart::Sent) {
        result.text = prompter.lastText();
        return result;
    }
    loop.exec();
    // The handler fills the outcome before it quits the loop. The dereference therefore relies on
    // nothing else ending the loop.
    result.text = discovery::settingOutcomeText(*outcome);
    // A device that never answered gave no outcome of its own.
    if (*outcome != discovery::SettingOutcome::NoAnswer) {
        // With the outcome left empty, runSetIp ends a single device with kExitFailure and no line
        // on `out`, while the text still reaches the summary of a plan.
        result.outcome = outcome;
    }
    return result;
}

// Whether the device of `row` answered the last search with the row's address and mask. A
// device seen at its old and its new address (a request answered before it had changed) counts.
void verifyRow(const ResultListModel& list, const PlanRow& row, RowResult& result) {
    const std::string ip = formatIpv4(row.ip);
    const std::string mask = formatIpv4(row.mask);
    std::string seen;
    // Set before the loop, so that a device missing from the list counts as failed. Left empty,
    // the value would mean that no verification was made, and succeeded would accept the row.
    result.verified = false;
    for (int index = 0; index < list.rowCount(); ++index) {
        const auto& texts = list.row(index);
        // This compares text, so row.mac must be spelled as the list spells it. For a typed
        // address parseSetIp settles the spelling with formatMac.
        if (texts[ResultListModel::MacAddress] != row.mac) {
            continue;
        }
        // Address and mask must both match in the same entry. If entry 0 shows the device at its
        // old address and entry 1 at the new one, entry 0 only fills `seen` and entry 1 returns
        // with verified true.
        if (texts[ResultListModel::IpAddress] == ip && texts[ResultListModel::SubnetMask] == mask) {
            result.verified = true;
            result.verification = "answers at " + ip + " " + mask;
            return;
        }
        // Each further entry that does not match overwrites the one before, so the message names
        // the last.
        seen = texts[ResultListModel::IpAddress] + " " + texts[ResultListModel::SubnetMask];
    }
    result.verification =
        seen.empty() ? "did not answer the search after the setting" : "answers at " + seen;
}

// Without a verification the device's answer decides alone, through value_or(true). With one, both
// must be good: a completed setting that is then seen at another address has not succeeded.
bool succeeded(const RowResult& result) {
    return result.completed() && result.verified.value_or(true);
}

// Appends the verification only when one was made, for example ", not verified: did not answer the
// search after the setting".
std::string summaryText(const RowResult& result) {
    if (!result.verified) {
        return result.text;
    }
    return result.text + (*result.verified ? ", verified: " : ", not verified: ") +
           result.verification;
}

// The two vectors run in parallel: results[i] belongs to rows[i], so there must be a result for
// each row, even for one that was not sent.
void printSummary(const std::vector<PlanRow>& rows, const std::vector<RowResult>& results,
                  std::ostream& out) {
    std::vector<std::vector<std::string>> table{
        {"Line", "MAC Address", "IP Address", "Subnet Mask", "Result"}};
    int done = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanRow& row = rows[i];
        const std::string line = std::to_string(row.line);
        if (!row.problem.empty()) {
            // The empty cells keep the five columns in line, and the row's address fields are left
            // out because the row was not accepted.
            table.push_back({line, "", "", "", "not sent: " + row.problem});
            continue;
        }
        // Rows with a problem are skipped above but stay in the total. Three rows, one with a
        // problem and two that succeeded, give "2 of 3 rows done."
        done += succeeded(results[i]) ? 1 : 0;
        table.push_back(
            {line, row.mac, formatIpv4(row.ip), formatIpv4(row.mask), summaryText(results[i])});
    }
    printColumns(table, out);
    out << done << " of " << rows.size() << (rows.size() == 1 ? " row" : " rows") << " done.\n";
}

}  // namespace

// A warning shown during the search turns the status into kExitFailure even though the list is
// printed. An empty list without a warning is still a success.
int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err) {
    StreamPrompter prompter(err);
    const auto network = makeNetwork(command.network, prompter);
    if (!searchToEnd(*network)) {
        return kExitFailure;
    }
    const ResultListModel& list = network->resultList();
    switch (command.format) {
        case ListFormat::Table:
            printTable(list, out);
            break;
        case ListFormat::Json:
            printJson(list, out);
            break;
        case ListFormat::Csv:
            // Nothing is added after either text, so the line ends are those the model supplies.
            // Both calls must get the same separator.
            out << ResultListModel::headingText(',') << list.allRowsText(',');
            break;
    }
    return prompter.warned() ? kExitFailure : kExitSuccess;
}

// Works in fixed phases: check the texts, collect the rows, read the password, search, apply the
// rows in turn, search again if asked, report. Input that cannot be used at all is refused before
// the network object exists, so nothing has been sent by then.
int runSetIp(const SetIpCommand& command, std::ostream& out, std::ostream& err) {
    // Texts the device cannot store are refused before the search, so a script learns at once.
    if (!utf8ToCp932(command.loginId)) {
        err << discovery::kLoginIdNotStorable << '\n';
        return kExitUsage;
    }
    std::vector<PlanRow> rows;
    if (command.planFile) {
        const auto plan = readWholeFile(*command.planFile);
        if (!plan) {
            err << "rx5ctl: cannot read the plan file '" << *command.planFile << "'\n";
            return kExitUsage;
        }
        // A row that could not be used stays in the list with its problem set, which lets the
        // other rows run and keeps the line numbers for the messages.
        rows = parseSettingPlan(*plan);
        if (rows.empty()) {
            err << "rx5ctl: the plan file '" << *command.planFile << "' has no rows\n";
            return kExitFailure;
        }
    } else {
        // A single device becomes a plan of one row, so both forms share the loops below. Its line
        // number 0 is not printed, because line numbers appear only for a plan or a row with a
        // problem.
        rows.push_back({0, command.mac, command.ip, command.mask, {}});
    }
    // One password for every row.
    const PasswordResult typed = readPassword(command.passwordFile);
    if (!typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return kExitUsage;
    }
    if (!utf8ToCp932(*typed.password)) {
        err << discovery::kPasswordNotStorable << '\n';
        return kExitUsage;
    }
    const bool plan = command.planFile.has_value();
    // Reported before the search starts. Such a row does not stop the others, but it makes the
    // whole run end with kExitFailure.
    for (const PlanRow& row : rows) {
        if (!row.problem.empty()) {
            err << "line " << row.line << ": nothing sent: " << row.problem << '\n';
        }
    }

    StreamPrompter prompter(err);
    const auto network = makeNetwork(command.network, prompter);
    // One entry for each row from the start, so indexes match throughout; a row with a problem
    // keeps its empty result.
    std::vector<RowResult> results(rows.size());
    const bool searched = searchToEnd(*network);
    bool anyCompleted = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].problem.empty()) {
            continue;
        }
        if (!searched) {
            // Nothing else is shown between the failed search and this loop, so each row gets the
            // reason why the search did not start.
            results[i].text = prompter.lastText();
            continue;
        }
        if (plan) {
            err << "line " << rows[i].line << ": " << rows[i].mac << ' ' << formatIpv4(rows[i].ip)
                << ' ' << formatIpv4(rows[i].mask) << '\n';
        }
        // The rows go one at a time, each waiting for its answer, because applyRow works through
        // the one selection held by the network object.
        results[i] = applyRow(*network, rows[i], command.loginId, *typed.password, prompter);
        anyCompleted = anyCompleted || results[i].completed();
    }
    // One search shows every device's new state; a search that cannot start verifies nothing.
    if (command.verify && anyCompleted) {
        // Must come after the last applyRow, which looks its device up in the table of the most
        // recent search.
        const bool verifiable = searchToEnd(*network);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row that was not completed has failed already and keeps its own text, without a
            // verification added.
            if (results[i].completed()) {
                if (verifiable) {
                    verifyRow(network->resultList(), rows[i], results[i]);
                } else {
                    // False rather than empty, so a verification that was asked for but could not
                    // take place makes the row fail.
                    results[i].verified = false;
                    results[i].verification = prompter.lastText();
                }
            }
        }
    }

    bool allDone = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Folds the rows into one verdict: a single row that had a problem, was not completed or
        // failed its verification turns the status of the plan into kExitFailure.
        allDone = allDone && rows[i].problem.empty() && succeeded(results[i]);
    }
    if (plan) {
        printSummary(rows, results, out);
        return allDone ? kExitSuccess : kExitFailure;
    }
    // One device: its answer on standard output as the window shows it, then the verification.
    const PlanRow& row = rows.front();
    const RowResult& result = results.front();
    if (!result.outcome) {
        return kExitFailure;  // the message is already on standard error
    }
    // Printed for whatever outcome the device gave, not just for Completed; the status is decided
    // by succeeded at the end.
    out << row.mac << ' ' << formatIpv4(row.ip) << ' ' << formatIpv4(row.mask) << ": "
        << result.text << '\n';
    // A failed verification goes to `err` while the device's answer stays on `out`, so one run can
    // write to both and still end with kExitFailure.
    if (result.verified) {
        (*result.verified ? out : err) << (*result.verified ? "Verified: " : "Not verified: ")
                                       << row.mac << ' ' << result.verification << '\n';
    }
    return succeeded(result) ? kExitSuccess : kExitFailure;
}

// Builds the table and the JSON objects in one pass. A card with two addresses gives two entries
// of the same name, and a card without addresses gives none.
void printInterfaces(const std::vector<discovery::NetworkCard>& cards, bool json,
                     std::ostream& out) {
    std::vector<std::vector<std::string>> table{
        {"Interface", "IP Address", "Subnet Mask", "Broadcast"}};
    std::string objects;
    for (const auto& card : cards) {
        for (const auto& address : card.addresses) {
            table.push_back({card.name, formatIpv4(address.ip), formatIpv4(address.mask),
                             formatIpv4(address.broadcast)});
            // The text collected so far tells whether this is the first object, which needs no
            // comma; an index would not do with two nested loops.
            objects += (objects.empty() ? "{\"name\": " : ", {\"name\": ") + jsonString(card.name) +
                       ", \"ip\": " + jsonString(formatIpv4(address.ip)) +
                       ", \"mask\": " + jsonString(formatIpv4(address.mask)) +
                       ", \"broadcast\": " + jsonString(formatIpv4(address.broadcast)) + '}';
        }
    }
    // A table of size 1, tested below, holds the heading alone, so no address was found. JSON
    // prints [] in that case instead of the sentence.
    if (json) {
        out << '[' << objects << "]\n";
    } else if (table.size() == 1) {
        out << "No network card is up with an IPv4 address.\n";
    } else {
        printColumns(table, out);
    }
}

Parsed<SearchCommand> parseSearch(const std::vector<std::string>& arguments) {
    SearchCommand command;
    bool broadcastGiven = false;
    // Two separate flags are needed because the command holds a single format, which could not
    // show that both options were given.
    bool json = false;
    bool csv = false;
    if (auto problem = parseOptions(arguments, networkHandlers(command.network, broadcastGiven),
                                    {{"--json", &json}, {"--csv", &csv}})) {
        return *problem;
    }
    if (json && csv) {
        return UsageError{"--json and --csv exclude each other"};
    }
    if (auto problem = checkNetworkOptions(command.network, broadcastGiven)) {
        return *problem;
    }
    command.format = json ? ListFormat::Json : csv ? ListFormat::Csv : ListFormat::Table;
    return command;
}

Parsed<InterfacesCommand> parseInterfaces(const std::vector<std::string>& arguments) {
    InterfacesCommand command;
    if (auto problem = parseOptions(arguments, {}, {{"--json", &command.json}})) {
        return *problem;
    }
    return command;
}

Parsed<SetIpCommand> parseSetIp(const std::vector<std::string>& arguments) {
    SetIpCommand command;
    // The address and the mask need flags, since their arrays hold a value in any case. The MAC
    // address needs none: its handler stores only a formatted text, so an empty one means it was
    // not given.
    bool ipSeen = false;
    bool maskSeen = false;
    bool broadcastGiven = false;
    auto handlers = networkHandlers(command.network, broadcastGiven);
    handlers["--ip"] = addressHandler("--ip", command.ip, &ipSeen);
    handlers["--mask"] = addressHandler("--mask", command.mask, &maskSeen);
    handlers["--mac"] = [&command](const std::string& value) -> std::optional<std::string> {
        const auto mac = parseMac(value);
        if (!mac) {
            return "--mac needs a MAC address such as 00-80-92-01-02-03, not '" + value + "'";
        }
        // Stored in the one spelling of formatMac, since the MAC address is later matched against
        // the result list as text.
        command.mac = formatMac(*mac);
        return std::nullopt;
    };
    handlers["--login-id"] = storeIn(command.loginId);
    handlers["--password-file"] = storeIn(command.passwordFile);
    // --password has a handler only to be refused; runSetIp obtains the password through
    // readPassword.
    handlers["--password"] = refusedPassword();
    handlers["--plan"] = storeIn(command.planFile);
    if (auto problem = parseOptions(arguments, handlers, {{"--verify", &command.verify}})) {
        return *problem;
    }
    if (auto problem = checkNetworkOptions(command.network, broadcastGiven)) {
        return *problem;
    }
    // This test and the next leave exactly two forms: --plan alone, or all three values without
    // it. --plan with --mask is refused here, --mac and --ip without --mask below. runSetIp relies
    // on this when it takes planFile as the sign for where its rows come from.
    if (command.planFile && (!command.mac.empty() || ipSeen || maskSeen)) {
        return UsageError{"--plan takes the place of --mac, --ip and --mask"};
    }
    if (!command.planFile && (command.mac.empty() || !ipSeen || !maskSeen)) {
        return UsageError{"set-ip needs --mac, --ip and --mask, or --plan FILE"};
    }
    return command;
}

namespace {

// Shared by the help of search and set-ip. The defaults and the range of --repeat are written out
// as text, so they have to be kept in step with NetworkOptions and kMaxSearchRequests.
constexpr std::string_view kNetworkOptions =
    "--broadcast ADDR  where requests are sent (default 255.255.255.255); on a PC with several\n"
    "                  networks give the broadcast address of the devices' network\n"
    "--interface NAME  send out of that network card only, to its directed broadcast address,\n"
    "                  and take the replies that arrive on it ('rx5ctl interfaces' lists them)\n"
    "--repeat N        send the search request N times (1-10) over the first second\n"
    "--send-port N     the devices' port (default 62102; the older VYX model uses 62017)\n"
    "--recv-port N     the port replies arrive on (default 62100; VYX 62015)\n";

}  // namespace

const Verb kSearchVerb{
    "search",
    "rx5ctl search [--broadcast ADDR | --interface NAME] [--repeat N] [--send-port N]\n"
    "              [--recv-port N] [--json | --csv]\n",
    "lists the devices that answer the search request",
    "Broadcasts the search request, collects replies for 5 seconds and lists the devices found\n"
    "(IP address, subnet mask, MAC address) in ascending address order.\n"
    "\n"
    "--json            one JSON array of {\"ip\", \"mask\", \"mac\"} objects\n"
    "--csv             a heading line and one comma-separated line per device\n",
    {kNetworkOptions},
    [](const std::vector<std::string>& arguments) {
        // The inner lambda splits the Console into the two streams that runSearch takes, as
        // kSetIpVerb does for runSetIp.
        return readyToRun(parseSearch(arguments),
                          [](const SearchCommand& command, const Console& console) {
                              return runSearch(command, console.out, console.err);
                          });
    },
};

// The usage shows the two forms that parseSetIp accepts, and the help repeats the row format of a
// plan and where the password comes from; changes to those rules belong here too.
const Verb kSetIpVerb{
    "set-ip",
    "rx5ctl set-ip --mac MAC --ip ADDR --mask ADDR [--verify] [--login-id ID]\n"
    "              [--password-file FILE] [--broadcast ADDR | --interface NAME] [--repeat N]\n"
    "              [--send-port N] [--recv-port N]\n"
    "rx5ctl set-ip --plan FILE [--verify] [--login-id ID] [--password-file FILE] ...\n",
    "gives a device found by the search its IP address, subnet mask and login",
    "Searches, then gives the device with MAC its new IP address and subnet mask, after the\n"
    "checks of RX5Uty's Network Settings dialog, and prints the device's answer.\n"
    "\n"
    "--mac MAC         the device, such as 00-80-92-01-02-03\n"
    "--ip ADDR         its new IP address\n"
    "--mask ADDR       its new subnet mask\n"
    "--verify          search again and check that it answers with them\n"
    "--plan FILE       rows MAC,IP,MASK (# starts a comment) applied in turn after one search,\n"
    "                  with one password for all, and a summary\n"
    "--login-id ID     the device's login ID\n"
    "--password-file FILE  the first line of FILE is the password (else RX5_PASSWORD, else the\n"
    "                  terminal without echo)\n",
    {kNetworkOptions},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseSetIp(arguments),
                          [](const SetIpCommand& command, const Console& console) {
                              return runSetIp(command, console.out, console.err);
                          });
    },
};

const Verb kInterfacesVerb{
    "interfaces",
    "rx5ctl interfaces [--json]\n",
    "lists the network cards that --interface takes",
    "Lists the network cards that are up with an IPv4 address: name, IP address, subnet mask\n"
    "and broadcast address.\n"
    "\n"
    "--json            one JSON array of {\"name\", \"ip\", \"mask\", \"broadcast\"} objects\n",
    {},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseInterfaces(arguments), [](const InterfacesCommand& command,
                                                         const Console& console) {
            // The cards are read when the command runs, not while its arguments are parsed.
            // Finding none is still a success.
            printInterfaces(discovery::systemNetworkCards(), command.json, console.out);
            return kExitSuccess;
        });
    },
};

}  // namespace rx5::ctl
