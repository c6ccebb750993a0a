#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompter.h"
#include "settings_utility/detailed_settings/device_requests.h"
#include "settings_utility/detailed_settings/editor_checks.h"
#include "settings_utility/detailed_settings/retrieval_controller.h"

// One device's exchange without windows: the "Detailed Network Settings" page's read and the
// editor's send and restart, driven to their end on the calling thread. Each call has its own
// session, so calls for different devices may run on different threads at once as long as each
// has a data folder of its own.
namespace rx5::fleet {

// A device and its login as a user types them into the page's fields (UTF-8).
struct DeviceLogin {
    std::string host;  // a dotted IPv4 address, or a host name with `domain`
    bool domain = false;
    std::string port = "80";  // digits, as typed into the port field
    std::string loginId;
    std::string password;
    int communicationTime = 5;  // seconds: 3, 5, 8, 10 or 12
};

// How an exchange reaches the device and where it keeps its files.
struct ExchangeSetup {
    detailed::HttpCall http;
    // Where Setting.txt and Setting_o.txt are kept (and the histories with `history`). An
    // absolute path: the exchange library changes the current directory.
    std::filesystem::path dataFolder;
    bool history = false;
    // Every message and question of the page and the editor, in order.
    std::shared_ptr<Prompter> prompter;
};

// The page's connection fields for the device.
detailed::ConnectionFields connectionFieldsOf(const DeviceLogin& device);

// "Get Settings": whether the device is still busy, its parameter file, the login check; the
// parameter text is kept as Setting.txt in the data folder. The rows of the list, or nothing
// when the read failed (said through the prompter).
std::optional<std::vector<detailed::SettingsRow>> readSettings(const DeviceLogin& device,
                                                               const ExchangeSetup& setup);

// The same read in a scratch folder of its own under `scratchParent` (absolute), so that no file
// of RX5Uty's changes: the bytes that `get` keeps in Setting.txt, or nothing (said through the
// prompter).
std::optional<std::string> readParameterText(const DeviceLogin& device,
                                             const detailed::HttpCall& http,
                                             const std::filesystem::path& scratchParent,
                                             std::shared_ptr<Prompter> prompter);

// Said through the prompter when no scratch folder can be made.
inline constexpr std::string_view kNoScratchFolder =
    "No private folder can be made for the device's files.";

// What "Send Settings" sends.
struct SendChoice {
    // The values the editor opens with; empty: those of Setting.txt in the data folder.
    std::optional<detailed::ParamValues> values;
    // Typed into the fields once they are open and the recipient is filled in.
    std::function<void(detailed::EditorFields&)> edit;
};

// The status line of the editor as it changes ("Transfer Complete", "Sending Failure").
using StatusLine = std::function<void(std::string_view text)>;

// "Send Settings" on the settings of Setting.txt in the data folder: the editor's checks, the
// send file, the login proof and the post, then whatever the prompter answers to the restart
// question. The exchange state that ended it: detailed::kExchangeSettingsSent,
// kExchangeRestartSent, or a failure (below 0, or kExchangeIdle when nothing was sent).
std::int32_t sendSettings(const DeviceLogin& device, const ExchangeSetup& setup,
                          const SendChoice& choice, const StatusLine& status);

// Whether a send ended as asked: sent, and restarted when `restart` says so.
bool sentAsAsked(std::int32_t outcome, bool restart);

// "RX-5 Restart": the login proof and the restart post; the exchange state that ended it.
std::int32_t restartDevice(const DeviceLogin& device, const ExchangeSetup& setup,
                           const StatusLine& status);

// The device's passwords and WEP key, which listings show as kHiddenValue unless asked.
bool isSecretKey(std::string_view key);
inline constexpr std::string_view kHiddenValue = "********";
// A value (UTF-8) as a listing shows it: a secret one hidden unless `showSecrets`; an empty one
// stays empty, so that a listing still tells whether a password is set.
std::string listedValue(std::string_view key, const std::string& value, bool showSecrets);

}  // namespace rx5::fleet
