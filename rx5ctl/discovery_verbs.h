#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"
#include "settings_utility/discovery/network_cards.h"

// rx5ctl search, set-ip and interfaces: the devices on the network segment, by UDP broadcast.
namespace rx5::ctl {

// Where and how the search and the setting reach the devices.
struct NetworkOptions {
    std::array<std::uint8_t, 4> broadcast{255, 255, 255, 255};
    std::uint16_t sendPort = 62102;
    std::uint16_t receivePort = 62100;
    // --interface: the card the requests go out of, to its directed broadcast address; empty
    // for the broadcast address above.
    std::string interfaceName;
    int repeat = 1;  // --repeat: search requests per search, spread over its first second
};

enum class ListFormat { Table, Json, Csv };

struct SearchCommand {
    NetworkOptions network;
    ListFormat format = ListFormat::Table;
};

struct SetIpCommand {
    NetworkOptions network;
    std::string mac;  // normalised to the list's text form, e.g. "00-80-92-01-02-03"
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    std::string loginId;  // UTF-8 as typed
    std::optional<std::string> passwordFile;
    bool verify = false;  // search again and check the device's new address and mask
    // --plan FILE: rows MAC,IP,MASK applied in turn instead of --mac, --ip and --mask.
    std::optional<std::string> planFile;
};

struct InterfacesCommand {
    bool json = false;
};

// The parsers of the arguments, the verb first.
Parsed<SearchCommand> parseSearch(const std::vector<std::string>& arguments);
Parsed<SetIpCommand> parseSetIp(const std::vector<std::string>& arguments);
Parsed<InterfacesCommand> parseInterfaces(const std::vector<std::string>& arguments);

// Each runs one command on the calling thread's Qt event loop (a QCoreApplication must exist)
// and returns the exit status. Results go to `out`, message texts to `err`.
int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err);
int runSetIp(const SetIpCommand& command, std::ostream& out, std::ostream& err);

// Lists the cards as `rx5ctl interfaces` prints them: one line (or JSON object) per address.
void printInterfaces(const std::vector<discovery::NetworkCard>& cards, bool json,
                     std::ostream& out);

extern const Verb kSearchVerb;
extern const Verb kSetIpVerb;
extern const Verb kInterfacesVerb;

}  // namespace rx5::ctl
