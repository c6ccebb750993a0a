#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"

// rx5ctl apply: the intended state of many devices. A template names the values every device
// must have; each device is read, compared and, where it differs, sent the values.
namespace rx5::ctl {

struct ApplyCommand {
    RecipientOptions recipient;
    std::optional<std::string> hostsFile;  // --hosts FILE instead of --host
    std::string templateFile;
    std::optional<std::string> varsFile;
    bool check = false;    // compare only: nothing is sent
    bool restart = false;  // restart each device that was sent its values
    bool yes = false;      // answers OK to the IP Block question
    int jobs = kDefaultJobs;
    bool json = false;
};

Parsed<ApplyCommand> parseApply(const std::vector<std::string>& arguments);

// 0 when every host has the template's values or was sent them, 1 when a host failed, 2 for
// files that cannot be used (nothing is sent then), 3 with --check when some host differs,
// 130 after Ctrl+C.
int runApply(const ApplyCommand& command, const Console& console);

inline constexpr int kExitDrift = 3;

extern const Verb kApplyVerb;

}  // namespace rx5::ctl
