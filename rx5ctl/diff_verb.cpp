/*
 * Reads two operands, compares them and prints where they differ, as text or as one JSON object.
 * runDiff drives the work: readSide turns each operand into a parameter set or a folder path, and
 * that result decides between compareSets with printSets and compareFolders with printFolders. The
 * comparing itself is done by the fleet functions; the code here chooses, prints and maps the
 * result to an exit status. Secret values are filtered in two places on their way out, in printSet
 * for text and in jsonOfSet for JSON, so a change to one must be matched in the other.
 */
#include "rx5ctl/diff_verb.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <variant>

#include "VyxHttpClient.h"
#include "fleet/device_exchange.h"
#include "fleet/json_text.h"
#include "fleet/parameter_diff.h"
#include "fleet/restore_source.h"
#include "fleet/scratch_folder.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "rx5ctl/text_table.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::ctl {
namespace {

using fleet::HostDifference;
using fleet::jsonString;
using fleet::KeyDifference;
using fleet::SetDifference;

// The rest of the word after this prefix is the host, so device:press1 means host press1. A file
// whose own name starts this way has to be given with a path, such as ./device:x.
constexpr std::string_view kDevicePrefix = "device:";

bool isDevice(const std::string& operand) {
    return operand.starts_with(kDevicePrefix);
}

// What one side is: a parameter set, or a backup folder; or the problem (reported).
using Side = std::variant<fleet::ParameterSet, std::filesystem::path>;

// The device prefix is tested first, then a directory; what remains is treated as a file, so a
// path that does not exist ends in the "cannot read" message.
std::optional<Side> readSide(const std::string& operand, const DiffCommand& command,
                             const std::optional<std::string>& password,
                             const std::filesystem::path& scratchParent, std::ostream& err) {
    if (isDevice(operand)) {
        // runDiff has obtained a password whenever an operand is a device, so the empty fallback
        // is not used from there.
        fleet::DeviceLogin login = deviceLogin(command.recipient, password.value_or(""));
        // Only the host is particular to this side. The rest of the login comes from the one set
        // of options, so two devices are read with the same login ID and password.
        login.host = operand.substr(kDevicePrefix.size());
        auto prompter = std::make_shared<StreamPrompter>(err);
        const auto text =
            fleet::readParameterText(login, VyxHttpClient_Com, scratchParent, prompter);
        if (!text) {
            return std::nullopt;
        }
        return fleet::parameterSetOf(*text);
    }
    // With an error code, is_directory returns false instead of throwing for a path that is
    // missing or cannot be examined, and the file read below then reports it.
    std::error_code error;
    if (std::filesystem::is_directory(operand, error)) {
        return std::filesystem::absolute(operand);
    }
    const auto text = detailed::readFileBytes(operand);
    if (!text) {
        err << "rx5ctl: cannot read '" << operand << "'\n";
        return std::nullopt;
    }
    // A settings history file is compared by the values as they were typed, as restore sends
    // them.
    return fleet::savedSettings(std::filesystem::path(operand).filename().string(), *text);
}

// A difference without keys or other lines prints nothing. The indent lets printFolders nest these
// lines under a host name.
void printSet(const SetDifference& difference, bool showSecrets, const std::string& indent,
              std::ostream& out) {
    for (const KeyDifference& key : difference.keys) {
        // Hiding covers the values alone: the key and the kind of change are printed either way,
        // so a changed password still shows up.
        const bool hidden = fleet::isSecretKey(key.key) && !showSecrets;
        out << indent << key.key << ": ";
        switch (key.kind) {
            case KeyDifference::Kind::Changed:
                out << (hidden ? "changed (values hidden)"
                               : shownValue(key.a) + " -> " + shownValue(key.b));
                break;
            case KeyDifference::Kind::OnlyInA:
                out << "only in A" << (hidden ? " (value hidden)" : ": " + shownValue(key.a));
                break;
            case KeyDifference::Kind::OnlyInB:
                out << "only in B" << (hidden ? " (value hidden)" : ": " + shownValue(key.b));
                break;
        }
        out << '\n';
    }
    if (difference.otherLinesDiffer) {
        out << indent << "other lines differ\n";
    }
}

// Returns members without enclosing braces, because printSets places them after "equal" and
// printFolders after "change". The caller supplies the braces and the comma in front.
std::string jsonOfSet(const SetDifference& difference, bool showSecrets) {
    std::string text = "\"keys\": [";
    for (std::size_t i = 0; i < difference.keys.size(); ++i) {
        const KeyDifference& key = difference.keys[i];
        // The last arm takes whatever was not tested before it, so a new Kind would read
        // "only-in-b" until it gets an arm of its own.
        const char* change = key.kind == KeyDifference::Kind::Changed   ? "changed"
                             : key.kind == KeyDifference::Kind::OnlyInA ? "only-in-a"
                                                                        : "only-in-b";
        // A side that lacks the key gives a bare null, which a reader can tell from a key that is
        // present with an empty value.
        const auto value = [&](const std::string& side, bool present) {
            return present ? jsonString(fleet::listedValue(key.key, side, showSecrets))
                           : std::string("null");
        };
        // The std::string is needed here: the conditional yields a const char*, and two of those
        // cannot be added.
        text += (i == 0 ? "" : ", ") + std::string("{\"key\": ") + jsonString(key.key) +
                ", \"change\": \"" + change +
                "\", \"a\": " + value(key.a, key.kind != KeyDifference::Kind::OnlyInB) +
                ", \"b\": " + value(key.b, key.kind != KeyDifference::Kind::OnlyInA) + "}";
    }
    return text + "], \"other_lines_differ\": " + (difference.otherLinesDiffer ? "true" : "false");
}

// The same equal() decides the JSON member and the exit status, so the two agree. kExitFailure
// means here that the sets differ, not that something went wrong.
int printSets(const SetDifference& difference, const DiffCommand& command, std::ostream& out) {
    if (command.json) {
        out << "{\"equal\": " << (difference.equal() ? "true" : "false") << ", "
            << jsonOfSet(difference, command.showSecrets) << "}\n";
    } else {
        printSet(difference, command.showSecrets, "", out);
    }
    return difference.equal() ? kExitSuccess : kExitFailure;
}

// Text lines go out host by host, but the JSON array is collected first: "equal" stands before
// "hosts" in the object and is known only after the last host.
int printFolders(const std::vector<HostDifference>& hosts, const DiffCommand& command,
                 std::ostream& out) {
    // An empty list leaves this true, so two folders without hosts count as equal.
    bool equal = true;
    std::ostringstream json;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        const HostDifference& host = hosts[i];
        equal = equal && host.kind == HostDifference::Kind::Equal;
        const char* change = host.kind == HostDifference::Kind::Equal     ? "equal"
                             : host.kind == HostDifference::Kind::Differ  ? "differ"
                             : host.kind == HostDifference::Kind::OnlyInA ? "only-in-a"
                                                                          : "only-in-b";
        // A host found in one folder only also gets the members of jsonOfSet, so each element of
        // the array has the same shape.
        json << (i == 0 ? "\n  " : ",\n  ") << "{\"host\": " << jsonString(host.host)
             << ", \"change\": \"" << change << "\", " << jsonOfSet(host.set, command.showSecrets)
             << '}';
        // Equal hosts are listed in the JSON but leave no line in the text output.
        if (command.json || host.kind == HostDifference::Kind::Equal) {
            continue;
        }
        if (host.kind == HostDifference::Kind::Differ) {
            out << host.host << ":\n";
            printSet(host.set, command.showSecrets, "  ", out);
        } else {
            out << host.host << ": only in "
                << (host.kind == HostDifference::Kind::OnlyInA ? "A" : "B") << '\n';
        }
    }
    if (command.json) {
        out << "{\"equal\": " << (equal ? "true" : "false") << ", \"hosts\": [" << json.str()
            << (hosts.empty() ? "]}\n" : "\n]}\n");
    }
    return equal ? kExitSuccess : kExitFailure;
}

}  // namespace

Parsed<DiffCommand> parseDiff(const std::vector<std::string>& arguments) {
    DiffCommand command;
    std::vector<std::string> operands;
    // Takes each word without complaint; the count is checked after parsing, so one message covers
    // too few and too many operands.
    const auto operand = [&operands](const std::string& word) -> std::optional<std::string> {
        operands.push_back(word);
        return std::nullopt;
    };
    if (auto problem = parseOptions(arguments, recipientHandlers(command.recipient, false),
                                    {{"--domain", &command.recipient.domain},
                                     {"--json", &command.json},
                                     {"--show-secrets", &command.showSecrets}},
                                    operand)) {
        return *problem;
    }
    if (operands.size() != 2) {
        return UsageError{
            "diff compares two things: A B (a parameter file, a backup folder or "
            "device:HOST each)"};
    }
    for (const std::string& side : operands) {
        if (!isDevice(side)) {
            continue;
        }
        // Works on a copy, because the recipient options serve both sides. The host is not kept in
        // the command; readSide takes it from the operand again.
        RecipientOptions device = command.recipient;
        device.host = side.substr(kDevicePrefix.size());
        if (auto problem = checkRecipientHost("device:", device)) {
            return *problem;
        }
    }
    command.a = operands[0];
    command.b = operands[1];
    return command;
}

// Each way of failing to compare returns kExitUsage, which leaves kExitFailure to mean that a
// comparison took place and found differences. The password is obtained once, and only when a
// device takes part.
int runDiff(const DiffCommand& command, const Console& console) {
    std::optional<std::string> password;
    if (isDevice(command.a) || isDevice(command.b)) {
        password = httpPassword(command.recipient.passwordFile, console.err);
        if (!password) {
            return kExitUsage;
        }
    }
    const auto scratchParent = fleet::scratchParent();
    const auto a = readSide(command.a, command, password, scratchParent, console.err);
    // B is not read when A has failed, so one problem is reported and a second device is not
    // contacted for nothing.
    const auto b =
        a ? readSide(command.b, command, password, scratchParent, console.err) : std::nullopt;
    if (!a || !b) {
        return kExitUsage;
    }
    const auto* setA = std::get_if<fleet::ParameterSet>(&*a);
    const auto* setB = std::get_if<fleet::ParameterSet>(&*b);
    if (setA && setB) {
        return printSets(fleet::compareSets(*setA, *setB), command, console.out);
    }
    if (setA || setB) {
        console.err << "rx5ctl: a backup folder compares with another backup folder only\n";
        return kExitUsage;
    }
    // Both pointers are null here, so both sides hold a path and std::get cannot throw.
    const auto folders = fleet::compareFolders(std::get<std::filesystem::path>(*a),
                                               std::get<std::filesystem::path>(*b));
    if (const auto* problem = std::get_if<std::string>(&folders)) {
        console.err << "rx5ctl: " << *problem << '\n';
        return kExitUsage;
    }
    return printFolders(std::get<std::vector<HostDifference>>(folders), command, console.out);
}

// The help text spells out the options, the JSON members, the number of keys and the exit
// statuses. None of it follows the code by itself, so a change to parseDiff, the print functions
// or runDiff has to be repeated here.
const Verb kDiffVerb{
    "diff",
    "rx5ctl diff A B [--json] [--show-secrets] [--domain] [--port N] [--login-id ID]\n"
    "           [--password-file FILE] [--comm-time S]\n",
    "shows how two parameter sets, two backup folders or devices differ",
    "Compares A and B, each a parameter file (a backup, Setting.txt, a settings history file\n"
    "SettingH_*.txt by its values as typed), a backup folder, or\n"
    "device:HOST, read live as 'rx5ctl get' reads it. Two sets are compared key by key over the\n"
    "26 keys (changed, only in A, only in B); their other lines differ or not as a whole. Two\n"
    "backup folders are compared host by host. Passwords and the WEP key show as changed\n"
    "without their values. Status 0 when A and B are equal, 1 when they differ, 2 when one\n"
    "cannot be read or they cannot be compared.\n"
    "\n"
    "--json            one JSON object: {\"equal\", \"keys\": [{\"key\", \"change\", \"a\", "
    "\"b\"}],\n"
    "                  \"other_lines_differ\"}, for folders {\"equal\", \"hosts\": [...]}\n"
    "--show-secrets    show the passwords and the WEP key with their values\n",
    {kLoginOptionsText},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseDiff(arguments), runDiff);
    },
};

}  // namespace rx5::ctl
