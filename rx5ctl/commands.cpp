#include "rx5ctl/commands.h"

#include <QEventLoop>
#include <QHostAddress>

#include <iomanip>
#include <optional>

#include "common/address_text.h"
#include "common/cp932.h"
#include "rx5ctl/json_text.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "settings_utility/discovery/network_initialization.h"

namespace rx5::ctl {
namespace {

using discovery::NetworkInitialization;
using discovery::ResultListModel;

std::unique_ptr<NetworkInitialization> makeNetwork(const NetworkOptions& options,
                                                   Prompter& prompter) {
    NetworkInitialization::Options networkOptions;
    networkOptions.broadcastAddress =
        QHostAddress(QString::fromStdString(formatIpv4(options.broadcast)));
    auto network = std::make_unique<NetworkInitialization>(prompter, networkOptions);
    network->setSendPort(options.sendPort);
    network->setReceivePort(options.receivePort);
    return network;
}

// Runs one search to its end. False when it could not be started (already reported).
bool searchToEnd(NetworkInitialization& network) {
    QEventLoop loop;
    QObject::connect(&network, &NetworkInitialization::searchFinished, &loop, &QEventLoop::quit);
    network.startSearch();
    if (network.mode() != discovery::SearchMode::Searching) {
        return false;
    }
    loop.exec();
    return true;
}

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
    out << std::left << std::setw(17) << "IP Address" << std::setw(17) << "Subnet Mask"
        << "MAC Address\n";
    for (int row = 0; row < list.rowCount(); ++row) {
        const auto& texts = list.row(row);
        out << std::setw(17) << texts[ResultListModel::IpAddress] << std::setw(17)
            << texts[ResultListModel::SubnetMask] << texts[ResultListModel::MacAddress] << '\n';
    }
    out << list.rowCount() << (list.rowCount() == 1 ? " device" : " devices") << " found.\n";
}

}  // namespace

int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err) {
    StreamPrompter prompter(err);
    const auto network = makeNetwork(command.network, prompter);
    if (!searchToEnd(*network)) {
        return kExitFailure;
    }
    if (command.json) {
        printJson(network->resultList(), out);
    } else {
        printTable(network->resultList(), out);
    }
    return prompter.warned() ? kExitFailure : kExitSuccess;
}

int runSetIp(const SetIpCommand& command, std::ostream& out, std::ostream& err) {
    // Texts the device cannot store are refused before the search, so a script learns at once.
    if (!utf8ToCp932(command.loginId)) {
        err << discovery::kLoginIdNotStorable << '\n';
        return kExitUsage;
    }
    const PasswordResult typed = readPassword(command.passwordFile);
    if (!typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return kExitUsage;
    }
    if (!utf8ToCp932(*typed.password)) {
        err << discovery::kPasswordNotStorable << '\n';
        return kExitUsage;
    }

    StreamPrompter prompter(err);
    const auto network = makeNetwork(command.network, prompter);
    if (!searchToEnd(*network)) {
        return kExitFailure;
    }
    if (!network->selectByMacText(command.mac)) {
        err << "No device with MAC address " << command.mac << " answered the search.\n";
        return kExitFailure;
    }
    const discovery::SettingEntry entry{command.ip, command.mask};
    if (network->acceptSettingEntry(entry, command.loginId, *typed.password)) {
        return kExitFailure;
    }

    // The core bounds the wait and reports a device that never answers as an outcome too.
    std::optional<discovery::SettingOutcome> outcome;
    QEventLoop loop;
    QObject::connect(network.get(), &NetworkInitialization::settingReplyReported, &loop,
                     [&](discovery::SettingOutcome reported) {
                         outcome = reported;
                         loop.quit();
                     });
    if (network->startSetting() != discovery::SettingStart::Sent) {
        return kExitFailure;
    }
    loop.exec();
    if (outcome == discovery::SettingOutcome::NoAnswer) {
        return kExitFailure;  // the message is already on standard error
    }
    out << command.mac << ' ' << formatIpv4(command.ip) << ' ' << formatIpv4(command.mask) << ": "
        << discovery::settingOutcomeText(*outcome) << '\n';
    return *outcome == discovery::SettingOutcome::Completed ? kExitSuccess : kExitFailure;
}

}  // namespace rx5::ctl
