#include "start_menu/launcher_fonts.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace rx5::start {

namespace {

inline constexpr int kFontAttempts = 2;

std::optional<QFont> fittedFont(int weight) {
    QFont font(QStringLiteral("MS Sans Serif"));
    // Where the face is missing its sans-serif stand-in keeps the look of the list.
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // The row offsets were laid out for a 16-pixel character cell, so the em size is the largest
    // whose cell still fits; a font the system cannot give at that size is not made.
    for (int pixelSize = kFontCellHeight; pixelSize > 0; --pixelSize) {
        font.setPixelSize(pixelSize);
        if (QFontInfo(font).pixelSize() == pixelSize &&
            QFontMetrics(font).height() <= kFontCellHeight) {
            return font;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QFont> makeLauncherFont(int weight) {
    for (int attempt = 0; attempt < kFontAttempts; ++attempt) {
        if (std::optional<QFont> font = fittedFont(weight)) {
            return font;
        }
    }
    return std::nullopt;
}

}  // namespace rx5::start
