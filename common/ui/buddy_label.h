#pragma once

#include <QLabel>
#include <QString>

namespace rx5 {

// A label whose mnemonic (the letter after "&") puts the focus into `buddy`.
inline QLabel* buddyLabel(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace rx5
