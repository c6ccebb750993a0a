/*
 * Reads the PC's adapters through Qt and lays their IPv4 addresses out as list rows.
 */
#include "settings_utility/discovery/network_adapters.h"

#include <QNetworkInterface>

#include <algorithm>

namespace rx5::discovery {

std::vector<std::array<std::string, 2>> adapterListRows(
    const std::vector<AdapterAddresses>& adapters) {
    std::vector<std::array<std::string, 2>> rows;
    for (std::size_t k = 0; k < adapters.size(); ++k) {
        // A copy, so the placeholder added for an empty adapter does not reach the caller's data.
        std::vector<AdapterAddresses::Entry> entries = adapters[k].entries;
        if (entries.empty()) {
            entries.push_back({"0.0.0.0", "0.0.0.0"});
        }
        for (const auto& entry : entries) {
            // With addresses A and B on adapter 0 and C on adapter 1, the rows grow from A to B, A
            // and then B, C, A. An adapter's rows therefore need not stay together.
            const std::size_t at = std::min(k, rows.size());
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), {entry.ip, entry.mask});
        }
    }
    return rows;
}

std::vector<AdapterAddresses> systemAdapters() {
    std::vector<AdapterAddresses> adapters;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        AdapterAddresses adapter;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                adapter.entries.push_back({entry.ip().toString().toStdString(),
                                           entry.netmask().toString().toStdString()});
            }
        }
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

}  // namespace rx5::discovery
