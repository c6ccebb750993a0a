#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings_utility/detailed_settings/editor_checks.h"

namespace rx5::detailed {

// Edits the editor field of a parameter key as a user would by typing or clicking, for a value
// given as text (UTF-8): an address as four dot-separated parts, each a number 0-255 or empty
// for a blank box ("" blanks the field); "on"/"off" for the radio pairs and for wlan_wep_hex
// (Hexadecimal/Character string); one of the list items for time_diff ("+09:00"); digits for
// the port fields; any one-line text for the others. Returns why the field cannot hold the
// value (an unknown key included), or nothing when it was set.
std::optional<std::string> editField(EditorFields& fields, std::string_view key,
                                     std::string_view value);

}  // namespace rx5::detailed
