#pragma once

#include <QFont>

#include <optional>

namespace rx5::start {

inline constexpr int kListFontWeight = 800;    // heavy, for the list
inline constexpr int kButtonFontWeight = 500;  // medium, for "Execute" and "Close"
inline constexpr int kFontCellHeight = 16;     // pixels, ascent and descent together

// A font of the face "MS Sans Serif" (or the system's stand-in for it) with the given weight
// and a character cell of 16 pixels. Nothing when no font of that cell height can be made, even
// on a second try; the control concerned then keeps its standard font.
std::optional<QFont> makeLauncherFont(int weight);

}  // namespace rx5::start
