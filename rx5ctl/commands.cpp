/*
 * Searches the local network for devices, gives them new addresses and prints what was found, done
 * or available. Searches and settings in NetworkInitialization end with a signal, so each is run
 * to its end in a local Qt event loop and the commands read as plain sequences; this needs a
 * running QCoreApplication. The table of the last search is shared state: a setting picks its
 * device from it and the verification reads it again, so the order is search, settings, second
 * search. The commands that use the network return an exit status.
 */
#include "rx5ctl/commands.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>

#include <optional>

#include "common/address_text.h"
#include "common/cp932.h"
#include "rx5ctl/batch_files.h"
#include "rx5ctl/json_text.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"
#include "settings_utility/discovery/network_initialization.h"

namespace rx5::ctl {
namespace {

using discovery::NetworkInitialization;
using discovery::ResultListModel;

// The network is given a reference to the prompter, so both callers declare the prompter first: it
// is then destroyed last.
std::unique_ptr<NetworkInitialization> makeNetwork(const NetworkOptions& options,
                                                   Prompter& prompter) {
    NetworkInitialization::Options networkOptions;
    networkOptions.broadcastAddress =
        QHostAddress(QString::fromStdString(formatIpv4(options.broadcast)));
    networkOptions.searchRequests = options.repeat;
    auto network = std::make_unique<NetworkInitialization>(prompter, networkOptions);
    network->setSendPort(options.sendPort);
    network->setReceivePort(options.receivePort);
    network->setSearchNetwork(options.interfaceName);
    return network;
}

// Runs one search to its end. False when it could not be started (already reported).
bool searchToEnd(NetworkInitialization& network) {
    QEventLoop loop;
    QObject::connect(&network, &NetworkInitialization::searchFinished, &loop, &QEventLoop::quit);
    network.startSearch();
    // The mode tells whether the search is running. Without this test, a search that did not start
    // could leave the loop waiting for an end that never comes.
    if (network.mode() != discovery::SearchMode::Searching) {
        return false;
    }
    loop.exec();
    // A reply's message waits for its receive handler to return: one that came just before the
    // end is shown too.
    QCoreApplication::sendPostedEvents(&network, QEvent::MetaCall);
    return true;
}

// The separator goes before every object but the first, and an empty table gives "[]", so the
// output is a valid array for any number of rows.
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
        // The texts are copied in the column order of the model, so the headings above must keep
        // that order.
        rows.push_back({texts.begin(), texts.end()});
    }
    printColumns(rows, out);
    out << list.rowCount() << (list.rowCount() == 1 ? " device" : " devices") << " found.\n";
}

// What became of one row of a setting: whether the device completed it, the text that says
// so (or why nothing was sent), and with --verify what the next search saw.
struct RowResult {
    // Empty when nothing was sent and also when the device never answered. runSetIp takes an empty
    // value to mean that the message is already on standard error.
    std::optional<discovery::SettingOutcome> outcome;  // the device's answer, when one came
    std::string text;
    // Three states: empty when no verification was made, otherwise whether the last search showed
    // the new address and mask.
    std::optional<bool> verified;
    std::string verification;

    // An empty optional equals no outcome, so a row without an answer is not completed.
    bool completed() const { return outcome == discovery::SettingOutcome::Completed; }
};

// Gives the device of `row` its new address and mask, with the checks of the Network Settings
// dialog against the table of the last search. Messages go to the prompter.
RowResult applyRow(NetworkInitialization& network, const PlanRow& row, const std::string& loginId,
                   const std::string& password, StreamPrompter& prompter) {
    RowResult result;
    // Looks in the table of the last search, so a search must have ended before the first row is
    // applied.
    if (!network.selectByMacText(row.mac)) {
        result.text = "No device with MAC address " + row.mac + " answered the search.";
        prompter.show(result.text, PromptIcon::Warning, PromptButtons::Ok);
        return result;
    }
    // Nothing has been sent yet at this point, so a refused entry returns with an empty outcome
    // and only the reason as its text.
    if (const auto failure = network.acceptSettingEntry({row.ip, row.mask}, loginId, password)) {
        result.text = *failure;
        return result;
    }
    // The core bounds the wait and reports a device that never answers as an outcome too.
    std::optional<discovery::SettingOutcome> outcome;
    QEventLoop loop;
    // The loop is also the context of the connection. Both end when this call returns, so the
    // answer for a later row cannot reach the locals of this one, which the handler holds by
    // reference.
    QObject::connect(&network, &NetworkInitialization::settingReplyReported, &loop,
                     [&](discovery::SettingOutcome reported) {
                         outcome = reported;
                         loop.quit();
                     });
    if (network.startSetting() != discovery::SettingStart::Sent) {
        // The start gives only a status; the reason for the summary is the last message that went
        // to the prompter.
        result.text = prompter.lastText();
        return result;
    }
    loop.exec();
    // The handler stores the outcome before it quits the loop, which is what this dereference
    // relies on.
    result.text = discovery::settingOutcomeText(*outcome);
    // A device that never answered gave no outcome of its own.
    if (*outcome != discovery::SettingOutcome::NoAnswer) {
        result.outcome = outcome;
    }
    return result;
}

// Whether the device of `row` answered the last search with the row's address and mask. A
// device seen at its old and its new address (a request answered before it had changed) counts.
void verifyRow(const ResultListModel& list, const PlanRow& row, RowResult& result) {
    // The comparison is between texts, so the model must write addresses as formatIpv4 does and
    // row.mac must have the spelling the model uses.
    const std::string ip = formatIpv4(row.ip);
    const std::string mask = formatIpv4(row.mask);
    std::string seen;
    result.verified = false;
    for (int index = 0; index < list.rowCount(); ++index) {
        const auto& texts = list.row(index);
        if (texts[ResultListModel::MacAddress] != row.mac) {
            continue;
        }
        if (texts[ResultListModel::IpAddress] == ip && texts[ResultListModel::SubnetMask] == mask) {
            result.verified = true;
            result.verification = "answers at " + ip + " " + mask;
            return;
        }
        seen = texts[ResultListModel::IpAddress] + " " + texts[ResultListModel::SubnetMask];
    }
    result.verification =
        seen.empty() ? "did not answer the search after the setting" : "answers at " + seen;
}

bool succeeded(const RowResult& result) {
    // Without a verification the device's own answer decides. With one, both must hold: a
    // completed setting that the second search does not confirm is no success.
    return result.completed() && result.verified.value_or(true);
}

std::string summaryText(const RowResult& result) {
    if (!result.verified) {
        return result.text;
    }
    return result.text + (*result.verified ? ", verified: " : ", not verified: ") +
           result.verification;
}

// `results` must have an entry for each row at the same index; the entry of a bad row is not read.
void printSummary(const std::vector<PlanRow>& rows, const std::vector<RowResult>& results,
                  std::ostream& out) {
    std::vector<std::vector<std::string>> table{
        {"Line", "MAC Address", "IP Address", "Subnet Mask", "Result"}};
    int done = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlanRow& row = rows[i];
        const std::string line = std::to_string(row.line);
        if (!row.problem.empty()) {
            table.push_back({line, "", "", "", "not sent: " + row.problem});
            continue;
        }
        done += succeeded(results[i]) ? 1 : 0;
        table.push_back(
            {line, row.mac, formatIpv4(row.ip), formatIpv4(row.mask), summaryText(results[i])});
    }
    printColumns(table, out);
    // Bad rows count in the total: of three rows with one bad and two done, this prints "2 of 3
    // rows done."
    out << done << " of " << rows.size() << (rows.size() == 1 ? " row" : " rows") << " done.\n";
}

}  // namespace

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
            out << ResultListModel::headingText(',') << list.allRowsText(',');
            break;
    }
    // The list is printed either way, but a warning during the search still makes the status a
    // failure.
    return prompter.warned() ? kExitFailure : kExitSuccess;
}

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
        rows = parseSettingPlan(*plan);
        // A file of blank lines and comments gives no rows. Without this test `allDone` below
        // would stay true over an empty list and the command would report success.
        if (rows.empty()) {
            err << "rx5ctl: the plan file '" << *command.planFile << "' has no rows\n";
            return kExitFailure;
        }
    } else {
        rows.push_back({0, command.mac, command.ip, command.mask, {}});
    }
    // One password for every row.
    const PasswordResult typed = readPassword(command.passwordFile);
    if (!typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return kExitUsage;
    }
    // Checked before the network is made, like the other inputs: a password that cannot be stored
    // ends the command with nothing sent.
    if (!utf8ToCp932(*typed.password)) {
        err << discovery::kPasswordNotStorable << '\n';
        return kExitUsage;
    }
    const bool plan = command.planFile.has_value();
    // Bad rows are named up front and skipped later. They do not hold back the good ones, but they
    // make the final status a failure.
    for (const PlanRow& row : rows) {
        if (!row.problem.empty()) {
            err << "line " << row.line << ": nothing sent: " << row.problem << '\n';
        }
    }

    StreamPrompter prompter(err);
    const auto network = makeNetwork(command.network, prompter);
    // Runs parallel to `rows`; a bad row keeps its default entry, which keeps the indexes equal.
    std::vector<RowResult> results(rows.size());
    const bool searched = searchToEnd(*network);
    bool anyCompleted = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].problem.empty()) {
            continue;
        }
        // The rows are still walked after a failed search, so that the summary gives each good one
        // the reason.
        if (!searched) {
            results[i].text = prompter.lastText();
            continue;
        }
        if (plan) {
            err << "line " << rows[i].line << ": " << rows[i].mac << ' ' << formatIpv4(rows[i].ip)
                << ' ' << formatIpv4(rows[i].mask) << '\n';
        }
        results[i] = applyRow(*network, rows[i], command.loginId, *typed.password, prompter);
        anyCompleted = anyCompleted || results[i].completed();
    }
    // One search shows every device's new state; a search that cannot start verifies nothing.
    if (command.verify && anyCompleted) {
        const bool verifiable = searchToEnd(*network);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row that was not completed keeps `verified` empty, so its summary shows why it
            // failed and not where the device was seen.
            if (results[i].completed()) {
                if (verifiable) {
                    verifyRow(network->resultList(), rows[i], results[i]);
                } else {
                    // Set to false and not left empty: an empty value would count as success in
                    // succeeded, though --verify was asked for and could not be done.
                    results[i].verified = false;
                    results[i].verification = prompter.lastText();
                }
            }
        }
    }

    bool allDone = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // One bad, unanswered or unverified row is enough to turn the status of the whole command
        // into a failure.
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
    // Any answer is printed here, a refusal too; only the status below tells whether the setting
    // succeeded.
    out << row.mac << ' ' << formatIpv4(row.ip) << ' ' << formatIpv4(row.mask) << ": "
        << result.text << '\n';
    // Set only with --verify and a completed setting. A confirmation goes to standard output, a
    // failed one to standard error.
    if (result.verified) {
        (*result.verified ? out : err) << (*result.verified ? "Verified: " : "Not verified: ")
                                       << row.mac << ' ' << result.verification << '\n';
    }
    return succeeded(result) ? kExitSuccess : kExitFailure;
}

// Builds the table and the JSON objects in one walk and prints one of them. Each address gives an
// entry of its own: a card with two addresses appears twice under the same name, and a card
// without any does not appear.
void printInterfaces(const std::vector<discovery::NetworkCard>& cards, bool json,
                     std::ostream& out) {
    std::vector<std::vector<std::string>> table{
        {"Interface", "IP Address", "Subnet Mask", "Broadcast"}};
    std::string objects;
    for (const auto& card : cards) {
        for (const auto& address : card.addresses) {
            table.push_back({card.name, formatIpv4(address.ip), formatIpv4(address.mask),
                             formatIpv4(address.broadcast)});
            objects += (objects.empty() ? "{\"name\": " : ", {\"name\": ") + jsonString(card.name) +
                       ", \"ip\": " + jsonString(formatIpv4(address.ip)) +
                       ", \"mask\": " + jsonString(formatIpv4(address.mask)) +
                       ", \"broadcast\": " + jsonString(formatIpv4(address.broadcast)) + '}';
        }
    }
    // JSON is printed even for an empty list, as "[]", so a script can always parse it. The
    // sentence for people appears when the table holds its heading row alone.
    if (json) {
        out << '[' << objects << "]\n";
    } else if (table.size() == 1) {
        out << "No network card is up with an IPv4 address.\n";
    } else {
        printColumns(table, out);
    }
}

}  // namespace rx5::ctl
