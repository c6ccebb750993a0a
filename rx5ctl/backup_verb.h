#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"

// rx5ctl backup: the parameter text of each device into a backup folder, with a manifest and,
// in a git work tree, a commit of what changed.
namespace rx5::ctl {

struct BackupCommand {
    RecipientOptions recipient;
    std::optional<std::string> hostsFile;  // --hosts FILE instead of --host
    int jobs = kDefaultJobs;
    bool commit = false;  // --commit: commit the changed backups (DIR in a git work tree)
    bool json = false;
    std::string folder;  // DIR
};

Parsed<BackupCommand> parseBackup(const std::vector<std::string>& arguments);

// Reads each host as `get` does (in a private folder: RX5Uty's files stay as they are) and
// writes DIR/HOST.txt and DIR/manifest.json; the summary or JSON goes to `out`, each failed
// host's messages to `err`. 0 when every host was read, 1 otherwise, 2 for a password file or
// host list that cannot be read or a DIR outside a git work tree with --commit, 130 after
// Ctrl+C.
int runBackup(const BackupCommand& command, const Console& console);

extern const Verb kBackupVerb;

}  // namespace rx5::ctl
