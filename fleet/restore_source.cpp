/*
 * Turns the text of a saved file into a parameter set and lays that set over a device's current
 * values, so that a key the saved file lacks keeps what the device has.
 */
#include "fleet/restore_source.h"

#include <algorithm>

#include "settings_utility/detailed_settings/settings_files.h"
#include "settings_utility/detailed_settings/typed_values.h"

namespace rx5::fleet {

ParameterSet savedSettings(std::string_view fileName, std::string_view fileText) {
    if (detailed::historyEntryName(fileName)) {
        return parameterSetOf(detailed::typedSettingsText(fileText));
    }
    return parameterSetOf(fileText);
}

detailed::ParamValues restoredValues(const detailed::ParamValues& device,
                                     const ParameterSet& saved) {
    detailed::ParamValues values = device;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A key saved with an empty text still replaces the device's value; only a key without any
        // value is skipped.
        if (saved.values[i]) {
            values[i] = *saved.values[i];
        }
    }
    return values;
}

bool holdsAnySetting(const ParameterSet& saved) {
    return std::any_of(saved.values.begin(), saved.values.end(),
                       [](const auto& value) { return value.has_value(); });
}

}  // namespace rx5::fleet
