#pragma once

#include <initializer_list>

class QAbstractButton;

namespace rx5 {

// Tab into a group of exclusive radio buttons lands on the checked one, as on the desktop (the
// toolkit's own rule is the one that had the focus last); the arrow keys move within the group.
void tabToCheckedRadio(std::initializer_list<QAbstractButton*> group);

}  // namespace rx5
