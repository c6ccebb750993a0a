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
    window.ensurePolished();
    if (!window.testAttribute(Qt::WA_Resized)) {
        window.adjustSize();
    }
    return window.size();
}

}  // namespace

QPoint frameCornerWithin(const QRect& frame, const QRect& available) {
    const int x =
        std::max(std::min(frame.x(), available.right() + 1 - frame.width()), available.x());
    const int y =
        std::max(std::min(frame.y(), available.bottom() + 1 - frame.height()), available.y());
    return {x, y};
}

QPoint frameCornerCentredOver(const QSize& frameSize, const QRect& over) {
    return {over.x() + (over.width() - frameSize.width()) / 2,
            over.y() + (over.height() - frameSize.height()) / 2};
}

QMargins expectedFrameMargins(const QWidget& window) {
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown == &window || !shown->isVisible()) {
            continue;
        }
        const QRect frame = shown->frameGeometry();
        const QRect client = shown->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        if (margins.top() > 0) {
            return margins;
        }
    }
    constexpr int kBorderGuess = 4;
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {kBorderGuess, titleBar + kBorderGuess, kBorderGuess, kBorderGuess};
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
    window.move(available.isEmpty() ? frameCorner
                                    : frameCornerWithin(QRect(frameCorner, frameSize), available));
}

void placeOverParent(QWidget& dialog) {
    const QSize frameSize = showingSize(dialog).grownBy(expectedFrameMargins(dialog));
    const QWidget* parent =
        dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    const QRect over = parent != nullptr && parent->isVisible()
                           ? parent->frameGeometry()
                           : availableAreaAt(dialog, dialog.pos());
    placeOnScreen(dialog, frameCornerCentredOver(frameSize, over));
}

}  // namespace rx5
