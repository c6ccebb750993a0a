#pragma once

#include <string>
#include <vector>

#include "fleet/device_exchange.h"
#include "fleet/template_file.h"
#include "settings_utility/detailed_settings/parameter_set.h"

// `rx5ctl apply`: which of the values a template enforces a device does not have.
namespace rx5::fleet {

struct ValueChange {
    std::string key;
    std::string before;  // the device's value as the list shows it (UTF-8)
    std::string after;   // the template's value, as typed
};

// The template's keys whose values differ from the device's, in the template's order. A value
// counts as the device's when typing it into the editor's field changes nothing, or when the
// editor would send the same for it (so "010.0.0.1" is the device's "10.0.0.1"): a second
// apply after a first finds nothing to change.
std::vector<ValueChange> intendedChanges(const detailed::ParamValues& device,
                                         const TemplateValues& wanted, const DeviceLogin& login);

// The device's 26 parameter keys, which a template may name.
TemplateKeys parameterKeys();

// The template's values typed into the editor's fields.
void typeValues(const TemplateValues& values, detailed::EditorFields& fields);

}  // namespace rx5::fleet
