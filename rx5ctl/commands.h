#pragma once

#include <ostream>

#include "rx5ctl/command_line.h"

namespace rx5::ctl {

// Each runs one command on the calling thread's Qt event loop (a QCoreApplication must exist)
// and returns the exit status. Results go to `out`, message texts to `err`.
int runSearch(const SearchCommand& command, std::ostream& out, std::ostream& err);
int runSetIp(const SetIpCommand& command, std::ostream& out, std::ostream& err);

}  // namespace rx5::ctl
