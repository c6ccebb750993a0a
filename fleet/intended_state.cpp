/*
 * Finds what a template would change on a device by replaying the editor's own edits and send
 * checks in memory. The device's values become editor fields, the wanted values are typed into a
 * copy, and both versions pass through the checks to give the values that would be sent. A key is
 * reported when typing it alters the fields and the sent values do not prove equal.
 */
#include "fleet/intended_state.h"

#include <algorithm>
#include <array>

#include "settings_utility/detailed_settings/field_edits.h"
#include "settings_utility/detailed_settings/field_text.h"

namespace rx5::fleet {
namespace {

using detailed::EditorFields;
using detailed::ParamValues;

// What "Send Settings" would send for these fields, or nothing when a check refuses them.
// No question is asked: this only compares.
std::optional<ParamValues> sentValues(const EditorFields& fields, const ParamValues& device) {
    // The checks work on this copy, so the device's values stay intact for the later comparison.
    ParamValues working = device;
    detailed::Recipient recipient;
    // Both callbacks give fixed answers, so the checks run through without a user.
    const auto checked = detailed::runSendChecks(
        fields, working, recipient,
        [](std::string_view, std::string_view, std::string_view) {
            return detailed::LocalListing::Listed;
        },
        [] { return true; });
    if (checked.outcome != detailed::SendCheckResult::Outcome::Passed) {
        return std::nullopt;
    }
    return working;
}

}  // namespace

TemplateKeys parameterKeys() {
    static const auto keys = [] {
        std::array<std::string_view, detailed::kParamCount> names;
        std::transform(detailed::kParamItems.begin(), detailed::kParamItems.end(), names.begin(),
                       [](const detailed::ParamItem& item) { return item.key; });
        return names;
    }();
    return keys;
}

void typeValues(const TemplateValues& values, EditorFields& fields) {
    for (const auto& [key, value] : values) {
        detailed::editField(fields, key, value);
    }
}

std::vector<ValueChange> intendedChanges(const ParamValues& device, const TemplateValues& wanted,
                                         const DeviceLogin& login) {
    EditorFields before = detailed::editorFieldsOf(device, {});
    before.recipient = connectionFieldsOf(login);
    EditorFields after = before;
    typeValues(wanted, after);
    const auto sentBefore = sentValues(before, device);
    const auto sentAfter = sentValues(after, device);

    std::vector<ValueChange> changes;
    for (const auto& [key, value] : wanted) {
        // Each key is typed alone into fresh fields, so an edit to another key cannot hide or
        // cause a difference here.
        EditorFields typed = before;
        detailed::editField(typed, key, value);
        if (typed == before) {
            continue;
        }
        // The result is used unchecked, so the wanted values may hold known parameter keys only.
        const std::size_t index = *detailed::findParamIndex(key);
        // If the checks refused either version there is nothing to compare, and the key is listed
        // as a change.
        if (sentBefore && sentAfter && (*sentBefore)[index] == (*sentAfter)[index]) {
            continue;
        }
        changes.push_back({key, detailed::displayText(device[index]), value});
    }
    return changes;
}

}  // namespace rx5::fleet
