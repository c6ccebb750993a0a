/*
 * Sends the settings saved in a file to a device, after reading the device's present ones. The
 * command line is parsed into a RestoreCommand, which runRestore works through in order: password,
 * file, private folder, read, merge, send. Problems with the password file or the saved file end
 * the run with the usage status before the device is contacted. The read and the send share one
 * login and one setup, so both work in the same scratch folder and report through the same
 * prompter.
 */
#include "rx5ctl/restore_verb.h"

#include <filesystem>
#include <memory>

#include "VyxHttpClient.h"
#include "fleet/device_exchange.h"
#include "fleet/restore_source.h"
#include "fleet/scratch_folder.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::ctl {

Parsed<RestoreCommand> parseRestore(const std::vector<std::string>& arguments) {
    RestoreCommand command;
    auto handlers = recipientHandlers(command.recipient);
    handlers["--from"] = storeIn(command.from);
    if (auto problem = parseOptions(arguments, handlers,
                                    {{"--domain", &command.recipient.domain},
                                     {"--restart", &command.restart},
                                     {"--yes", &command.yes}})) {
        return *problem;
    }
    if (auto problem = checkRecipientHost("restore", command.recipient)) {
        return *problem;
    }
    if (command.from.empty()) {
        return UsageError{"restore needs --from FILE"};
    }
    return command;
}

int runRestore(const RestoreCommand& command, const Console& console) {
    const auto password = httpPassword(command.recipient.passwordFile, console.err);
    if (!password) {
        return kExitUsage;
    }
    const auto text = detailed::readFileBytes(command.from);
    if (!text) {
        console.err << "rx5ctl: cannot read '" << command.from << "'\n";
        return kExitUsage;
    }
    // Only the last part of the path goes along with the text: for "old/SettingH_1.txt" that is
    // "SettingH_1.txt".
    const auto saved =
        fleet::savedSettings(std::filesystem::path(command.from).filename().string(), *text);
    if (!fleet::holdsAnySetting(saved)) {
        console.err << "rx5ctl: '" << command.from << "' holds no setting of a device\n";
        return kExitUsage;
    }
    // Must outlive both exchanges below, because the setup holds its path.
    const fleet::ScratchFolder folder(fleet::scratchParent());
    if (!folder.made()) {
        console.err << fleet::kNoScratchFolder << '\n';
        return kExitFailure;
    }
    auto prompter = std::make_shared<StreamPrompter>(
        console.err, QuestionAnswers{command.restart ? PromptAnswer::Yes : PromptAnswer::No,
                                     command.yes, console.terminal});
    const fleet::DeviceLogin login = deviceLogin(command.recipient, *password);
    // The false leaves the history off, so --history has no counterpart in this verb.
    const fleet::ExchangeSetup setup{VyxHttpClient_Com, folder.path(), false, prompter};
    const auto rows = fleet::readSettings(login, setup);
    if (!rows) {
        return kExitFailure;
    }
    // Built from both sets, the device's rows as the base and the file's values over them, which
    // is why the read has to succeed first.
    const auto values = fleet::restoredValues(detailed::valuesOfRows(*rows), saved);
    // The whole set of values is given and no editing function, the reverse of what put does. The
    // login is still the one from the command line, even if FILE brings another one for the
    // device.
    const auto outcome =
        fleet::sendSettings(login, setup, {values, nullptr}, statusLines(console.out, console.err));
    return fleet::sentAsAsked(outcome, command.restart) ? kExitSuccess : kExitFailure;
}

const Verb kRestoreVerb{
    "restore",
    "rx5ctl restore --host H --from FILE [--restart] [--yes] [--domain] [--port N]\n"
    "               [--login-id ID] [--password-file FILE] [--comm-time S]\n",
    "sends a backed-up set of settings to a device, such as a failed one's replacement",
    "Reads the device first (with its own login, as 'rx5ctl put' proves it), puts the 26\n"
    "values of FILE in place of the device's, runs the editor's checks and sends them. FILE is\n"
    "a backup (DIR/HOST.txt), a Setting.txt, or a settings history file SettingH_*.txt, whose\n"
    "values are decoded first, so that the device gets them as they were typed. The login of\n"
    "FILE becomes the device's login.\n"
    "\n"
    "--from FILE       the saved settings\n"
    "--restart         restart the device's communication function, so that they take effect\n"
    "--yes             answer OK when the IP Block leaves this computer out\n",
    {kHostOptionText, kLoginOptionsText},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseRestore(arguments), runRestore);
    },
};

}  // namespace rx5::ctl
