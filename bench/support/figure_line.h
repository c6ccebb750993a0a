#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rx5::bench {

// One side of a figure: who measured what.
struct Side {
    std::string name;
    double value = 0;
    std::string unit;
};

// What the ratio of a figure should be: ours / peer at most, or at least, this value.
struct Goal {
    enum class Kind { AtMost, AtLeast, None };
    Kind kind = Kind::None;
    double ratio = 0;
};
inline Goal atMost(double ratio) {
    return {Goal::Kind::AtMost, ratio};
}
inline Goal atLeast(double ratio) {
    return {Goal::Kind::AtLeast, ratio};
}

// Prints one figure of a side-by-side benchmark on a line of its own, which scripts/bench.sh
// collects:
//   figure | WHAT | OURS VALUE UNIT | PEER VALUE UNIT | ratio R (goal at most G: met)
// The ratio is ours / peer of the values shown.
void printFigure(std::string_view what, const Side& ours, const Side& peer, Goal goal = {});

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

}  // namespace rx5::bench
