#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

namespace rx5 {

// What the title bar of a fixed-size window offers besides moving it.
struct FrameButtons {
    bool close = false;     // the system menu and the close box
    bool minimize = false;  // the minimise box
};

// The Motif window manager hints (flags, functions, decorations, input mode, status) that the
// desktop reads to decorate a window with a caption, a thin border and only `buttons`: no
// maximise box and no sizing border. Qt's own hints always allow resizing, and with no button
// at all they leave the decorations to the desktop, which then adds every box.
std::array<std::uint32_t, 5> motifWmHints(FrameButtons buttons);

// Writes those hints on the window's X11 window (call before it is first mapped, in its show
// event); nothing on other platforms.
void applyFrameHints(QWidget& window, FrameButtons buttons);

}  // namespace rx5
