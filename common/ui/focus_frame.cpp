/*
 * Recolours a frame by swapping its palette's WindowText, the colour a plain box is drawn in,
 * whenever the watched widget gains or loses the focus. The filter is a child of the frame it
 * watches, so it ends with it.
 */
#include "common/ui/focus_frame.h"

#include <QEvent>
#include <QFrame>
#include <QPalette>

namespace rx5 {
namespace {

// Switches the frame's colour as its widget gains and loses the focus.
class FocusFrame final : public QObject {
public:
    // The resting colour is read here once, so the frame's own palette must be set before this, or
    // FocusOut brings the old colour back.
    explicit FocusFrame(QFrame& frame)
        : QObject(&frame), m_frame(frame), m_colour(frame.palette().color(QPalette::WindowText)) {
        frame.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_frame &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            QPalette palette = m_frame.palette();
            palette.setColor(QPalette::WindowText, event->type() == QEvent::FocusIn
                                                       ? palette.color(QPalette::Highlight)
                                                       : m_colour);
            m_frame.setPalette(palette);
            m_frame.update();
        }
        return false;
    }

private:
    QFrame& m_frame;
    QColor m_colour;
};

}  // namespace

void showFocusOnFrame(QFrame& frame) {
    new FocusFrame(frame);  // owned by the frame
}

}  // namespace rx5
