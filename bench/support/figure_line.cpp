/*
 * Turns pairs of measurements into one-line text figures on stdout, each with its ratio and an
 * optional verdict, and reduces repeated samples to a median.
 */
#include "figure_line.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace rx5::bench {

namespace {

// Three significant digits at most, never an exponent.
std::string valueText(double value) {
    const double size = value < 0 ? -value : value;
    const bool whole = value == static_cast<double>(static_cast<long long>(value));
    // Whole values keep all their digits, so 1500 prints as 1500, while 3.14159 prints as 3.14,
    // 31.4159 as 31.4 and 314.159 as 314.
    const int decimals = whole || size >= 100 ? 0 : size >= 10 ? 1 : 2;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void printFigure(std::string_view what, const Side& ours, const Side& peer, Goal goal) {
    const double ratio = peer.value != 0 ? ours.value / peer.value : 0;
    std::string verdict;
    if (goal.kind != Goal::Kind::None) {
        const bool atMost = goal.kind == Goal::Kind::AtMost;
        // The goal is tested on the unrounded ratio: 1.004 prints as 1.00 yet misses a goal of at
        // most 1.00.
        const bool met = atMost ? ratio <= goal.ratio : ratio >= goal.ratio;
        char text[64];
        std::snprintf(text, sizeof text, " (goal at %s %.2f: %s)", atMost ? "most" : "least",
                      goal.ratio, met ? "met" : "NOT met");
        verdict = text;
    }
    const auto sideText = [](const Side& side) {
        return side.name + " " + valueText(side.value) + (side.unit.empty() ? "" : " ") + side.unit;
    };
    std::printf("figure | %.*s | %s | %s | ratio %.2f%s\n", static_cast<int>(what.size()),
                what.data(), sideText(ours).c_str(), sideText(peer).c_str(), ratio,
                verdict.c_str());
    // Without the flush, a line could wait in the buffer when stdout is a pipe or file.
    std::fflush(stdout);
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace rx5::bench
