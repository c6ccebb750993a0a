#pragma once

#include <QLabel>
#include <QString>

#include "common/ui/translations.h"

namespace rx5 {

// A label whose mnemonic (the letter after "&") puts the focus into `buddy`. `text` is marked
// for the catalogue where it is written and shown translated; `buddy` keeps the English text as
// its accessible name.
inline QLabel* buddyLabel(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(shownText(text), parent);
    label->setBuddy(buddy);
    if (buddy->accessibleName().isEmpty()) {
        buddy->setAccessibleName(accessibleText(text));
    }
    return label;
}

}  // namespace rx5
