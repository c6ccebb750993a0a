#pragma once

#include <string>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"

// rx5ctl restore: a backed-up set of settings sent to a device, such as the replacement of a
// failed one.
namespace rx5::ctl {

struct RestoreCommand {
    RecipientOptions recipient;
    std::string from;      // a backup, a reception file or a settings history file
    bool restart = false;  // restart the device so that the settings take effect
    bool yes = false;      // answers OK to the IP Block question
};

Parsed<RestoreCommand> parseRestore(const std::vector<std::string>& arguments);

// Reads the device (the login proof, as for put), puts the file's values in place of the
// device's, runs the editor's checks and sends, then restarts with --restart. "Transfer
// Complete" goes to `out`, messages to `err`. 0 when sent (and restarted), 1 on a reported
// failure, 2 when the file cannot be read or holds no setting.
int runRestore(const RestoreCommand& command, const Console& console);

extern const Verb kRestoreVerb;

}  // namespace rx5::ctl
