#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rx5::ctl {

// Prints rows of cells as columns, each as wide as its widest cell plus two blanks (the last
// column unpadded, no blanks at a line's end). The first row is the heading.
void printColumns(const std::vector<std::vector<std::string>>& rows, std::ostream& out);

// A value as a listing of changes shows it: "(empty)" for an empty one, so that it is seen.
std::string shownValue(const std::string& value);

}  // namespace rx5::ctl
