/*
 * Computes where a top-level window goes before it is shown, when it has no frame of its own to
 * measure yet. A placement adds an estimate of the frame's margins to the size the window will
 * show with, picks a screen or parent area, and finishes in placeOnScreen(), whose clamped corner
 * goes to QWidget::move(). The estimate draws on windows already visible, so it can improve as
 * more of them are shown.
 */
#include "common/ui/window_placement.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace rx5 {
namespace {

// The size the window shows with: a window never resized takes its size hint when shown.
QSize showingSize(QWidget& window) {
    // Polishing first applies the style, on which the size hint that adjustSize() uses depends.
    window.ensurePolished();
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    return window.size();
}

}  // namespace

QPoint frameCornerWithin(const QRect& frame, const QRect& available) {
    // QRect::right() is x + width - 1, hence the + 1. The maximum comes last so that the left edge
    // wins for an oversized frame. On an area from 0 to 1919, a frame 400 wide at x = 1800 moves
    // to 1520, and one 2000 wide ends at 0, not at -80.
    const int x =
        std::max(std::min(frame.x(), available.right() + 1 - frame.width()), available.x());
    const int y =
        std::max(std::min(frame.y(), available.bottom() + 1 - frame.height()), available.y());
    return {x, y};
}

QPoint frameCornerCentredOver(const QSize& frameSize, const QRect& over) {
    // A frame larger than `over` gets a corner outside it; placeOver() leaves it to
    // placeOnScreen() to bring that back.
    return {over.x() + (over.width() - frameSize.width()) / 2,
            over.y() + (over.height() - frameSize.height()) / 2};
}

QMargins expectedFrameMargins(const QWidget& window) {
    // A guess from the style's title bar, widened to the largest frame the desktop drew around
    // a window shown so far: a sizable window may get a wider border than a fixed one.
    constexpr int kBorderGuess = 4;
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    QMargins margins(kBorderGuess, titleBar + kBorderGuess, kBorderGuess, kBorderGuess);
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown == &window || !shown->isVisible()) {
            continue;
        }
        const QRect frame = shown->frameGeometry();
        const QRect client = shown->geometry();
        margins = QMargins(std::max(margins.left(), client.left() - frame.left()),
                           std::max(margins.top(), client.top() - frame.top()),
                           std::max(margins.right(), frame.right() - client.right()),
                           std::max(margins.bottom(), frame.bottom() - client.bottom()));
    }
    return margins;
}

QRect availableAreaAt(const QWidget& window, QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void placeOnScreen(QWidget& window, QPoint frameCorner) {
    const QSize frameSize = showingSize(window).grownBy(expectedFrameMargins(window));
    const QRect available = availableAreaAt(window, frameCorner);
    // An empty area means that no screen was found, so the corner is used unclamped.
    window.move(available.isEmpty() ? frameCorner
                                    : frameCornerWithin(QRect(frameCorner, frameSize), available));
}

void placeOverParent(QWidget& dialog) {
    placeOver(dialog, dialog.parentWidget());
}

void placeOver(QWidget& window, const QWidget* over) {
    const QSize frameSize = showingSize(window).grownBy(expectedFrameMargins(window));
    const QWidget* overWindow = over != nullptr ? over->window() : nullptr;
    // A hidden parent's geometry is no guide to where the user looks, so the screen at the
    // window's current position serves instead.
    const QRect area = overWindow != nullptr && overWindow->isVisible()
                           ? overWindow->frameGeometry()
                           : availableAreaAt(window, window.pos());
    placeOnScreen(window, frameCornerCentredOver(frameSize, area));
}

QSize roomOnScreen(const QWidget& window) {
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    return screen->availableGeometry().size().shrunkBy(expectedFrameMargins(window));
}

}  // namespace rx5
