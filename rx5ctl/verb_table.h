#pragma once

#include <array>
#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rx5ctl/command_line.h"

// rx5ctl's verbs: each with its usage text, its option parser and its runner in one entry, and
// the command line's dispatch over them.
namespace rx5::ctl {

// Where a command's results, messages and questions go.
struct Console {
    std::ostream& out;
    std::ostream& err;
    std::istream* terminal = nullptr;  // asked for answers when standard input is a terminal
};

// A parsed command, ready to run; its exit status.
using Runner = std::function<int(const Console&)>;

struct Verb {
    std::string_view name;
    // The synopsis: lines "rx5ctl NAME ...", continuation lines indented, each ending in "\n".
    std::string_view usage;
    std::string_view summary;  // one line for rx5ctl --help
    std::string_view details;  // what `rx5ctl NAME --help` adds: what it does, its options
    // And after them the options it shares with other verbs.
    std::array<std::string_view, 2> sharedOptions;
    // Reads the arguments (the verb first); the command, or why the arguments cannot be used.
    Parsed<Runner> (*parse)(const std::vector<std::string>& arguments);
};

// A parsed command bound to the function that runs it.
template <typename Command, typename Run>
Parsed<Runner> readyToRun(Parsed<Command> parsed, Run run) {
    if (auto* usage = std::get_if<UsageError>(&parsed)) {
        return std::move(*usage);
    }
    return Runner([command = std::get<Command>(std::move(parsed)), run](const Console& console) {
        return run(command, console);
    });
}

// Every verb, in the order the help lists them.
std::span<const Verb* const> verbTable();
// The verb of that name, or nothing.
const Verb* findVerb(std::string_view name);

// "rx5ctl VERSION" and a line end: the toolkit's version.
extern const char* const kVersionText;

// Runs a whole command line (the arguments after the program name): --help, --version, or a
// verb. `VERB --help` prints the verb's usage and details on `out`; a usage error prints the
// problem, the verb's own usage and "See 'rx5ctl --help'." on `err` and gives 2.
int runCommandLine(const std::vector<std::string>& arguments, const Console& console);

}  // namespace rx5::ctl
