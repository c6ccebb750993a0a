#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The PC's network cards as the search chooses among them: a PC with Wi-Fi, a VPN and a device
// LAN finds nothing when the broadcast leaves by the wrong card.
namespace rx5::discovery {

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// One IPv4 network of a card.
struct CardAddress {
    Ipv4Bytes ip{};
    Ipv4Bytes mask{};
    Ipv4Bytes broadcast{};  // the network's directed broadcast address
    bool operator==(const CardAddress&) const = default;
};

// A card by its system name ("eth0") with its IPv4 networks in the system's order.
struct NetworkCard {
    std::string name;
    std::vector<CardAddress> addresses;
    bool operator==(const NetworkCard&) const = default;
};

// The directed broadcast address of the network of `ip` and `mask`: the host part all ones.
Ipv4Bytes directedBroadcast(const Ipv4Bytes& ip, const Ipv4Bytes& mask);

// The cards that are up and hold an IPv4 address, in the system's order. Loopback is one of
// them: the simulated devices live there.
std::vector<NetworkCard> systemNetworkCards();

// Where the cards come from: systemNetworkCards in the programs.
using NetworkCardSource = std::function<std::vector<NetworkCard>()>;

// The card named `name`, or nullptr.
const NetworkCard* findCard(const std::vector<NetworkCard>& cards, std::string_view name);

}  // namespace rx5::discovery
