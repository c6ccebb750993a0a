#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where windows open: with the whole frame (title bar included) on the available area of a
// screen, the screen less the desktop's panels, and dialogs over the window they belong to.
// Positions are those of the frame's upper left corner, in Qt's device-independent pixels.
namespace rx5 {

// The corner of `frame` moved as little as needed for the frame to lie whole within
// `available`. A frame larger than the area keeps its upper left corner, and so its title bar,
// in it.
QPoint frameCornerWithin(const QRect& frame, const QRect& available);

// The corner that centres a frame of `frameSize` over `over`.
QPoint frameCornerCentredOver(const QSize& frameSize, const QRect& over);

// The frame the desktop draws around a top-level window, on the safe side: a guess from the
// style's title bar, widened to the frames it drew around the windows shown so far.
QMargins expectedFrameMargins(const QWidget& window);

// The available area of the screen that holds `point`; of the window's own screen when no
// screen does (a monitor that went).
QRect availableAreaAt(const QWidget& window, QPoint point);

// Moves a top-level window, before it is shown, so that its frame's upper left corner is at
// `frameCorner`, or as near to it as keeps the whole frame on the screen.
void placeOnScreen(QWidget& window, QPoint frameCorner);

// Moves a dialog, before it is shown, centred over its parent's window (over the screen when it
// has none), and onto the screen.
void placeOverParent(QWidget& dialog);

// The same over the window of `over` (over the screen when it is null or hidden).
void placeOver(QWidget& window, const QWidget* over);

// The largest client size whose frame fits the available area of the window's screen.
QSize roomOnScreen(const QWidget& window);

}  // namespace rx5
