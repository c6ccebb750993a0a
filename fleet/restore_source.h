#pragma once

#include <string>
#include <string_view>

#include "fleet/parameter_diff.h"
#include "settings_utility/detailed_settings/parameter_set.h"

// `rx5ctl restore`: a saved set of settings put back onto a device, or onto its replacement.
namespace rx5::fleet {

// The set a file holds, its values as they were typed (as the device lists them): a backup or
// a reception file as it stands; a settings history file (SettingH_*.txt, by its name), whose
// values were stored encoded for sending, decoded first, so that a value is never encoded
// twice.
ParameterSet savedSettings(std::string_view fileName, std::string_view fileText);

// The device's values with each value the saved set holds in its place.
detailed::ParamValues restoredValues(const detailed::ParamValues& device,
                                     const ParameterSet& saved);

// Whether the set holds any of the 26 keys at all.
bool holdsAnySetting(const ParameterSet& saved);

}  // namespace rx5::fleet
