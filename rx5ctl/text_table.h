#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rx5::ctl {

// Prints rows of cells as columns, each as wide as its widest cell plus two blanks (the last
// column unpadded). The first row is the heading.
void printColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out);

}  // namespace rx5::ctl
