#pragma once

#include <string>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"

// rx5ctl diff: how two parameter sets differ (files, backup folders or live devices).
namespace rx5::ctl {

struct DiffCommand {
    std::string a;  // a parameter file, a backup folder, or device:HOST
    std::string b;
    RecipientOptions recipient;  // the login for device:HOST
    bool json = false;
    bool showSecrets = false;  // the passwords and the WEP key with their values
};

Parsed<DiffCommand> parseDiff(const std::vector<std::string>& arguments);

// Compares A with B and prints what differs: 0 when they are equal, 1 when they differ, 2 when
// one cannot be read or the two cannot be compared (as diff(1)).
int runDiff(const DiffCommand& command, const Console& console);

extern const Verb kDiffVerb;

}  // namespace rx5::ctl
