/*
 * Collects the IPv4 entries of Qt's interface address list as dotted texts, skipping other
 * protocols, and returns nothing instead of an empty list when none is found.
 */
#include "settings_utility/detailed_settings/local_addresses.h"

#include <QNetworkInterface>

namespace rx5::detailed {

std::optional<std::vector<std::string>> localIpv4Addresses() {
    std::vector<std::string> addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            addresses.push_back(address.toString().toStdString());
        }
    }
    if (addresses.empty()) {
        return std::nullopt;
    }
    return addresses;
}

}  // namespace rx5::detailed
