#pragma once

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "common/prompter.h"

namespace rx5 {

// What a box says of a number above 255 typed or pasted into it.
std::string partOutOfRangeText(int typed);

// A four-part IPv4 address field that types like the address fields of the desktop: each box
// holds a number 0-255; a larger one typed or pasted is named in a message at once and the box
// then holds 255, selected. After three digits the focus moves to the next box, and a '.'
// typed right after that move stays there; a '.' after one or two digits moves on, a '.' in an
// empty box does nothing; Backspace or Left at the start of a box goes back to the previous
// one, Right at its end on to the next. A box that gets the focus by Tab, by a click or from
// the window is selected, so typing replaces it. The field is one Tab stop. Pasting a dotted
// address into any box fills all four.
class Ipv4Field final : public QWidget {
    Q_OBJECT

public:
    explicit Ipv4Field(Prompter& prompter, QWidget* parent = nullptr);

    bool allBlank() const;
    int filledCount() const;
    // The four numbers, blank parts read as 0.
    std::array<std::uint8_t, 4> numbers() const;
    // "%d.%d.%d.%d" of numbers().
    std::string text() const;
    // Fills the boxes from a dotted text: a part that is no number leaves its box blank, a
    // number above 255 gives 255, and boxes the text does not reach are left blank.
    void setText(const QString& dotted);

    QLineEdit* part(int index) const { return m_parts.at(static_cast<std::size_t>(index)); }

signals:
    // The user changed the address (typed or pasted).
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPartEdited(std::size_t index);
    // True when the key was used up here rather than by the box.
    bool keyPressed(std::size_t index, const QKeyEvent& key);
    // Shift+Tab from a box past the first goes to what comes before the field.
    void focusBeforeField();
    // Selects a box that holds 255 in place of `typed` and says why.
    void refuseOutOfRange(std::size_t index, int typed);
    void showContextMenu(std::size_t index, const QPoint& globalPosition);
    void paste(std::size_t index);
    void moveTo(std::size_t index, int cursorPosition);
    int partIndexOf(const QObject* object) const;

    Prompter& m_prompter;
    std::array<QLineEdit*, 4> m_parts{};
    // The box the focus moved to by itself after three digits, while nothing else was typed
    // there: the '.' the user types next belongs to the number just finished.
    int m_advancedTo = -1;
    // The box a click has just selected, until that click's button is up.
    int m_selectedByClick = -1;
};

}  // namespace rx5
