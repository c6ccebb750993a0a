/*
 * Drives the retrieval page and the settings editor through views that draw nothing, so that one
 * function call carries one device exchange from start to end. A call builds a session from the
 * login and setup, puts the connection fields into a view, tells the controller whether a domain
 * name is used, starts the action and then ticks until the controller stops. The controller's last
 * outcome decides the result. Since the worker job runs inside launchWorker on the calling thread,
 * the tick loops need no sleep.
 */
#include "fleet/device_exchange.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "fleet/scratch_folder.h"
#include "settings_utility/detailed_settings/detailed_session.h"
#include "settings_utility/detailed_settings/editor_controller.h"
#include "settings_utility/detailed_settings/local_addresses.h"
#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::fleet {
namespace {

using detailed::ConnectionFields;
using detailed::EditorButtons;
using detailed::EditorController;
using detailed::EditorField;
using detailed::EditorFields;
using detailed::ParamValues;
using detailed::SettingsRow;

// Each step of an exchange ends within its time limit; the bound only guards against a loop.
constexpr int kMaxTicks = 64;

// The page without a window: the fields come from the login; nothing is shown.
class WindowlessPage final : public detailed::RetrievalView {
public:
    explicit WindowlessPage(ConnectionFields fields) : m_fields(std::move(fields)) {}

    ConnectionFields connectionFields() const override { return m_fields; }
    void showConnectionFields(const ConnectionFields&) override {}
    void showSettingsRows(const std::vector<SettingsRow>&) override {}
    void showLoginHistory(const std::vector<std::string>&, std::optional<std::size_t>) override {}
    void setLoginHistoryEnabled(bool) override {}
    void showSettingsHistory(const std::vector<std::string>&) override {}
    void setStatusText(std::string_view) override {}
    void showGetSettings(bool, bool) override {}
    void showCancel(bool) override {}
    void startResultPoll() override {}
    void stopResultPoll() override {}
    void runEditor(const ParamValues&) override {}

private:
    ConnectionFields m_fields;
};

// The editor without a window: its fields are set by the caller, its status line is passed on.
class WindowlessEditor final : public detailed::EditorView {
public:
    // Keeps a reference to the caller's function, so that function must outlive the view; in
    // sendSettings and restartDevice both last for the call.
    explicit WindowlessEditor(const StatusLine& status) : m_status(status) {}

    EditorFields fields() const override { return m_fields; }
    void focusField(EditorField) override {}
    // Drops empty texts and the in-progress text, so the caller hears just the other statuses. An
    // empty StatusLine is allowed and silences them all.
    void setStatus(std::string_view text, bool) override {
        if (m_status && !text.empty() && text != detailed::text::kCommunicationInProgress) {
            m_status(text);
        }
    }
    void showButtons(const EditorButtons&) override {}
    void startResultPoll() override {}
    void stopResultPoll() override {}

    // The caller's way to type: the controller gets copies through fields(), so edits have to be
    // made here before the send or restart that reads them.
    EditorFields& editableFields() { return m_fields; }

private:
    EditorFields m_fields;
    const StatusLine& m_status;
};

// Turns the login and setup into the services a session works with. The settings callback captures
// its two values by copy, so it does not refer back to the arguments when it is called later.
detailed::DetailedServices servicesOf(const DeviceLogin& device, const ExchangeSetup& setup) {
    detailed::DetailedServices services;
    services.dataFolder = setup.dataFolder;
    services.http = setup.http;
    services.prompter = setup.prompter;
    services.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    services.settings = [time = device.communicationTime, history = setup.history] {
        return detailed::ExchangeSettings{time, history};
    };
    // One exchange at a time, on this thread: the caller waits for it anyway.
    services.launchWorker = [](std::function<void()> job) { job(); };
    return services;
}

// Runs the editor's exchange to its end; the state that ended it.
std::int32_t runToEnd(EditorController& editor) {
    // When the bound is reached first, the loop simply leaves, and the result is the outcome the
    // controller holds at that moment.
    for (int tick = 0; tick < kMaxTicks && editor.running(); ++tick) {
        editor.timerTick();
    }
    return editor.lastOutcome();
}

}  // namespace

ConnectionFields connectionFieldsOf(const DeviceLogin& device) {
    ConnectionFields fields;
    fields.domain = device.domain;
    fields.domainText = device.domain ? device.host : std::string();
    fields.addressText = device.domain ? std::string("0.0.0.0") : device.host;
    fields.loginId = device.loginId;
    fields.password = device.password;
    fields.port = device.port;
    return fields;
}

std::optional<std::vector<SettingsRow>> readSettings(const DeviceLogin& device,
                                                     const ExchangeSetup& setup) {
    // The order of these three matters: the controller is declared last and so destroyed first,
    // while the session and view it was given still exist.
    detailed::DetailedSession session(servicesOf(device, setup));
    WindowlessPage view(connectionFieldsOf(device));
    detailed::RetrievalController page(session, view);
    page.domainChosen(device.domain);
    page.getSettings();
    for (int tick = 0; tick < kMaxTicks && page.reading(); ++tick) {
        page.timerTick();
    }
    // Any other outcome counts as a failed read, including one left over when the tick bound ran
    // out, so no rows are returned from an unfinished exchange.
    if (page.lastOutcome() != detailed::kReceptionReceived) {
        return std::nullopt;
    }
    return page.rows();
}

std::optional<std::string> readParameterText(const DeviceLogin& device,
                                             const detailed::HttpCall& http,
                                             const std::filesystem::path& scratchParent,
                                             std::shared_ptr<Prompter> prompter) {
    // Held to the end of the function: the bytes in the last return are read before this object's
    // destructor runs.
    const ScratchFolder folder(scratchParent);
    if (!folder.made()) {
        prompter->show(std::string(kNoScratchFolder), PromptIcon::Warning, PromptButtons::Ok);
        return std::nullopt;
    }
    // Just the success of the read matters here; its rows are dropped and the kept file is read
    // instead. The prompter can be moved because nothing below uses it.
    if (!readSettings(device, {http, folder.path(), false, std::move(prompter)})) {
        return std::nullopt;
    }
    return detailed::readFileBytes(folder.path() / detailed::kReceptionFileName);
}

std::int32_t sendSettings(const DeviceLogin& device, const ExchangeSetup& setup,
                          const SendChoice& choice, const StatusLine& status) {
    // Values given by the caller win, even when they are all empty; Setting.txt is read just when
    // the optional itself is unset.
    ParamValues values;
    if (choice.values) {
        values = *choice.values;
    } else {
        const auto reception =
            detailed::readFileBytes(setup.dataFolder / detailed::kReceptionFileName);
        if (!reception) {
            setup.prompter->show(std::string(detailed::text::kReceptionFileError),
                                 PromptIcon::Warning, PromptButtons::Ok);
            // No editor exists yet at this point, so the idle state tells the caller that nothing
            // was sent.
            return detailed::kExchangeIdle;
        }
        values = detailed::valuesOfRows(detailed::settingsRowsOf(*reception));
    }
    detailed::DetailedSession session(servicesOf(device, setup));
    WindowlessEditor view(status);
    EditorController editor(session, view, values, detailed::localIpv4Addresses);
    // The order of the next steps counts: openingFields replaces the whole struct, so the
    // recipient must be filled in after it, and the caller's edit comes last so that it sees both
    // and has the final word on the fields.
    EditorFields& fields = view.editableFields();
    fields = editor.openingFields();
    fields.recipient = connectionFieldsOf(device);
    if (choice.edit) {
        choice.edit(fields);
    }
    editor.domainChosen(device.domain);
    editor.sendSettings();
    return runToEnd(editor);
}

// The two outcomes are not interchangeable: with restart true, a send that ended at
// kExchangeSettingsSent is not as asked, and with restart false neither is kExchangeRestartSent.
bool sentAsAsked(std::int32_t outcome, bool restart) {
    return outcome == (restart ? detailed::kExchangeRestartSent : detailed::kExchangeSettingsSent);
}

std::int32_t restartDevice(const DeviceLogin& device, const ExchangeSetup& setup,
                           const StatusLine& status) {
    detailed::DetailedSession session(servicesOf(device, setup));
    WindowlessEditor view(status);
    // A restart needs no parameter values, so the editor starts with an empty set and the
    // recipient is the one field filled in.
    EditorController editor(session, view, {}, detailed::localIpv4Addresses);
    view.editableFields().recipient = connectionFieldsOf(device);
    editor.domainChosen(device.domain);
    editor.restart();
    return runToEnd(editor);
}

// Matches whole keys with their exact case. A new secret parameter must be added to this list, or
// listedValue shows it in clear.
bool isSecretKey(std::string_view key) {
    constexpr std::array<std::string_view, 3> kSecretKeys = {"login_passwd", "wlan_wep_key",
                                                             "pop3_passwd"};
    return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

// For "login_passwd", a value of "abc" is listed as "********" and an empty one as empty; the mask
// has the same length whatever the value's length.
std::string listedValue(std::string_view key, const std::string& value, bool showSecrets) {
    return isSecretKey(key) && !showSecrets && !value.empty() ? std::string(kHiddenValue) : value;
}

}  // namespace rx5::fleet
