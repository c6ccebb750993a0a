/*
 * Watches the buttons of a radio group and, when Tab or Shift+Tab lands on an unchecked one, hands
 * the focus to the checked one. One filter object serves the whole group.
 */
#include "common/ui/radio_focus.h"

#include <QAbstractButton>
#include <QFocusEvent>

#include <vector>

namespace rx5 {
namespace {

// Passes the focus that Tab gave to one button of the group on to the checked one.
class CheckedRadioFocus final : public QObject {
public:
    CheckedRadioFocus(std::initializer_list<QAbstractButton*> group, QObject* parent)
        : QObject(parent), m_group(group) {
        for (QAbstractButton* button : m_group) {
            button->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) {
            return false;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The cast holds because the filter is installed on the group's buttons only.
        auto* focused = static_cast<QAbstractButton*>(watched);
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) ||
            focused->isChecked()) {
            return false;
        }
        for (QAbstractButton* button : m_group) {
            // With no button checked, or the checked one hidden or disabled, the focus stays where
            // Tab put it.
            if (button->isChecked() && button->isEnabled() && button->isVisible()) {
                // This sends a new FocusIn through the same filter, which stops at the isChecked
                // test above, so it does not loop.
                button->setFocus(reason);
                break;
            }
        }
        return false;
    }

private:
    std::vector<QAbstractButton*> m_group;
};

}  // namespace

void tabToCheckedRadio(std::initializer_list<QAbstractButton*> group) {
    if (group.size() > 0) {
        new CheckedRadioFocus(group, *group.begin());  // owned by the first button
    }
}

}  // namespace rx5
