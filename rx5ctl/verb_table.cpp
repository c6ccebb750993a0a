/*
 * Holds the table of verbs and turns a command line into one verb's run or a help text. The
 * dispatcher handles the help and version words first, then looks the first argument up in the
 * table, lets that verb's parser build a runner, and calls the runner with the console. Usage
 * errors end before a runner exists, so they reach no verb's own work. The help texts are built
 * from the same table entries, so a verb added there is dispatched and listed alike.
 */
#include "rx5ctl/verb_table.h"

#include <algorithm>
#include <array>

#include "rx5ctl/apply_verb.h"
#include "rx5ctl/backup_verb.h"
#include "rx5ctl/diff_verb.h"
#include "rx5ctl/discovery_verbs.h"
#include "rx5ctl/restore_verb.h"
#include "rx5ctl/settings_commands.h"
#include "rx5ctl/xml_update_command.h"

namespace rx5::ctl {

const char* const kVersionText = "rx5ctl " RX5_TOOLKIT_VERSION "\n";

namespace {

constexpr std::string_view kSeeHelp = "See 'rx5ctl --help'.\n";
constexpr std::string_view kUsagePrefix = "usage: ";
// Seven blanks, as wide as "usage: ", so that the synopses line up under the first one.
constexpr std::string_view kUsageIndent = "       ";

// Addresses rather than copies: they are constant expressions even though the entries are defined
// in other source files.
constexpr std::array kVerbs = {
    &kSearchVerb,  &kSetIpVerb,  &kInterfacesVerb, &kXmlUpdateVerb, &kGetVerb,     &kPutVerb,
    &kRestartVerb, &kBackupVerb, &kDiffVerb,       &kApplyVerb,     &kRestoreVerb,
};

// The lines of a usage text, the first after `first`, the others indented under it.
void printUsage(std::string_view usage, std::string_view first, std::ostream& out) {
    bool firstLine = true;
    while (!usage.empty()) {
        const auto end = usage.find('\n');
        out << (firstLine ? first : kUsageIndent) << usage.substr(0, end) << '\n';
        // Drops the printed line and its newline. "a\nb\n" gives two lines and then an empty view,
        // so the final newline adds no blank line; a text without one ends through the npos case.
        usage = end == std::string_view::npos ? std::string_view{} : usage.substr(end + 1);
        firstLine = false;
    }
}

void printHelp(std::ostream& out) {
    bool first = true;
    for (const Verb* verb : kVerbs) {
        printUsage(verb->usage, first ? kUsagePrefix : kUsageIndent, out);
        first = false;
    }
    out << kUsageIndent << "rx5ctl --help\n" << kUsageIndent << "rx5ctl --version\n\n";
    std::size_t width = 0;
    for (const Verb* verb : kVerbs) {
        width = std::max(width, verb->name.size());
    }
    for (const Verb* verb : kVerbs) {
        // The longest name gets two blanks, shorter ones more: with width 10, a name of 3 gets 9.
        out << "  " << verb->name << std::string(width + 2 - verb->name.size(), ' ')
            << verb->summary << '\n';
    }
    out << "\nThe password comes from --password-file, else the environment variable "
           "RX5_PASSWORD,\n"
           "else the terminal; it is never taken from the command line.\n"
           "Run 'rx5ctl VERB --help' for what a verb does and its options.\n";
}

void printVerbHelp(const Verb& verb, std::ostream& out) {
    printUsage(verb.usage, kUsagePrefix, out);
    out << '\n' << verb.details << verb.sharedOptions[0] << verb.sharedOptions[1];
}

bool asksForHelp(const std::vector<std::string>& arguments) {
    // Starts after the verb, so the list must not be empty; runCommandLine has returned by then if
    // it is.
    return std::any_of(arguments.begin() + 1, arguments.end(),
                       [](const std::string& word) { return word == "--help" || word == "-h"; });
}

int unknownVerb(const std::string& name, std::ostream& err) {
    err << "rx5ctl: unknown command '" << name << "'\n" << kSeeHelp;
    return kExitUsage;
}

}  // namespace

std::span<const Verb* const> verbTable() {
    return kVerbs;
}

const Verb* findVerb(std::string_view name) {
    const auto found = std::find_if(kVerbs.begin(), kVerbs.end(),
                                    [name](const Verb* verb) { return verb->name == name; });
    return found == kVerbs.end() ? nullptr : *found;
}

int runCommandLine(const std::vector<std::string>& arguments, const Console& console) {
    if (arguments.empty()) {
        console.err << "rx5ctl: a command is needed:";
        for (const Verb* verb : kVerbs) {
            console.err << ' ' << verb->name;
        }
        console.err << '\n' << kSeeHelp;
        return kExitUsage;
    }
    const std::string& name = arguments.front();
    // Tested before the table, so "help get" and "get --help" print the same text.
    if (name == "--help" || name == "-h" || name == "help") {
        if (arguments.size() == 1) {
            printHelp(console.out);
            return kExitSuccess;
        }
        const Verb* verb = findVerb(arguments[1]);
        if (verb == nullptr) {
            return unknownVerb(arguments[1], console.err);
        }
        printVerbHelp(*verb, console.out);
        return kExitSuccess;
    }
    if (name == "--version") {
        console.out << kVersionText;
        return kExitSuccess;
    }
    const Verb* verb = findVerb(name);
    if (verb == nullptr) {
        return unknownVerb(name, console.err);
    }
    // Checked before parsing, so help is shown even when required options are absent.
    if (asksForHelp(arguments)) {
        printVerbHelp(*verb, console.out);
        return kExitSuccess;
    }
    auto parsed = verb->parse(arguments);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        console.err << "rx5ctl: " << usage->message << '\n';
        printUsage(verb->usage, kUsagePrefix, console.err);
        console.err << kSeeHelp;
        return kExitUsage;
    }
    // The error case has returned above, so the runner is what the result holds.
    return std::get<Runner>(parsed)(console);
}

}  // namespace rx5::ctl
