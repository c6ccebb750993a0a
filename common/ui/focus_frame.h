#pragma once

class QFrame;

namespace rx5 {

// Draws a frame (a list's plain box) in the style's highlight colour while the widget has the
// keyboard focus: a list reached with Tab shows that it has it, also while it has no rows.
void showFocusOnFrame(QFrame& frame);

}  // namespace rx5
