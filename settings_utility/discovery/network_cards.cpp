/*
 * Lists the cards that can carry a search, works out a broadcast address for each of their
 * networks, and finds a card by name. Addresses are held as four bytes in written order.
 */
#include "settings_utility/discovery/network_cards.h"

#include <QNetworkInterface>

#include <algorithm>

namespace rx5::discovery {
namespace {

Ipv4Bytes bytesOf(const QHostAddress& address) {
    const quint32 value = address.toIPv4Address();
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

}  // namespace

Ipv4Bytes directedBroadcast(const Ipv4Bytes& ip, const Ipv4Bytes& mask) {
    Ipv4Bytes broadcast{};
    for (std::size_t i = 0; i < broadcast.size(); ++i) {
        // For a last byte of 20 under mask 192, ~192 leaves 63 in the low eight bits and 20 | 63
        // is 63. The cast drops the higher bits that ~ sets in the promoted int.
        broadcast[i] = static_cast<std::uint8_t>(ip[i] | ~mask[i]);
    }
    return broadcast;
}

std::vector<NetworkCard> systemNetworkCards() {
    std::vector<NetworkCard> cards;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp)) {
            continue;
        }
        NetworkCard card{interface.name().toStdString(), {}};
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) {
                continue;
            }
            CardAddress address{bytesOf(entry.ip()), bytesOf(entry.netmask()), {}};
            // Loopback and point-to-point cards name no broadcast address of their own.
            address.broadcast = entry.broadcast().isNull()
                                    ? directedBroadcast(address.ip, address.mask)
                                    : bytesOf(entry.broadcast());
            card.addresses.push_back(address);
        }
        // A card with IPv6 addresses only ends up empty here and is left out.
        if (!card.addresses.empty()) {
            cards.push_back(std::move(card));
        }
    }
    return cards;
}

const NetworkCard* findCard(const std::vector<NetworkCard>& cards, std::string_view name) {
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [name](const NetworkCard& card) { return card.name == name; });
    // The pointer refers into the caller's vector, so it holds only while that vector lives and is
    // not changed.
    return found == cards.end() ? nullptr : &*found;
}

}  // namespace rx5::discovery
