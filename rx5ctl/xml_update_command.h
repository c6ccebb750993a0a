#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rx5ctl/command_line.h"
#include "rx5ctl/verb_table.h"

namespace rx5::ctl {

// rx5ctl xml-update (--host H | --hosts LIST [--jobs N]) [--login-id ID] [--password-file FILE]
//                   [--http-port N] [--ftp-port N] FILE
struct XmlUpdateCommand {
    std::string host;                      // UTF-8 as typed
    std::optional<std::string> hostsFile;  // --hosts: each host of the list instead of --host
    int jobs = kDefaultJobs;
    std::string loginId;  // UTF-8 as typed
    std::optional<std::string> passwordFile;
    std::uint16_t httpPort = 80;
    std::uint16_t ftpPort = 21;
    std::string file;
};

// Reads the arguments, "xml-update" first.
Parsed<XmlUpdateCommand> parseXmlUpdate(const std::vector<std::string>& arguments);

// Checks the file and the entries as the updater's window does, then runs the whole update
// with its real waits: each new status line text on `out` as it changes, every message text on
// `err`. 0 when the update ended "Update completed." with the file sent, 1 otherwise, 2 when no
// password could be read. With --hosts, each host of the list is updated, --jobs at once: each
// host's status lines and messages go to `err` in the list's order, a summary to `out`; 0 when
// every host's update completed, 130 after Ctrl+C.
int runXmlUpdate(const XmlUpdateCommand& command, std::ostream& out, std::ostream& err);

extern const Verb kXmlUpdateVerb;

}  // namespace rx5::ctl
