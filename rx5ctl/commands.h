#pragma once

#include <ostream>
#include <vector>

#include "rx5ctl/command_line.h"
#include "settings_utility/discovery/network_cards.h"

namespace rx5::ctl {

// Each runs one command on the calling thread's Qt event loop (a QCoreApplication must exist)
// and returns the exit status. Results go to `out`, message texts to `err`.
int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err);
int runSetIp(const SetIpCommand& command, std::ostream& out, std::ostream& err);

// Lists the cards as `rx5ctl interfaces` prints them: one line (or JSON object) per address.
void printInterfaces(const std::vector<discovery::NetworkCard>& cards, bool json,
                     std::ostream& out);

}  // namespace rx5::ctl
