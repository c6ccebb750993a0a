#pragma once

#include <QString>

#include <string_view>

namespace rx5::start {

// The launcher's settings file, beside the program (a disc carries its own), else in the
// toolkit's data folder.
inline constexpr std::string_view kSettingsFileName = "RX5Start.ini";

// The distributor's web address, key WebAddress in the group [Launcher] of `settingsFile`.
// Empty when the file, the key or the value is missing.
QString readWebAddress(const QString& settingsFile);

}  // namespace rx5::start
