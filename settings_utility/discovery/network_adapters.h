#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

// The PC's own network adapters as the "Network Initialization" page lists them.
namespace rx5::discovery {

// One network adapter of the PC with its IPv4 addresses and masks, in the system's order.
struct AdapterAddresses {
    struct Entry {
        std::string ip;
        std::string mask;
    };
    std::vector<Entry> entries;  // an adapter without an address shows 0.0.0.0 / 0.0.0.0
};

// The rows of the adapter list: every entry of adapter number k is inserted at row k, so the
// second address of an adapter stands above its first.
std::vector<std::array<std::string, 2>> adapterListRows(
    const std::vector<AdapterAddresses>& adapters);

// The adapters of this PC with their IPv4 entries, loopback left out.
std::vector<AdapterAddresses> systemAdapters();

// Where the adapters come from: systemAdapters in the program.
using AdapterSource = std::function<std::vector<AdapterAddresses>()>;

}  // namespace rx5::discovery
