/*
 * Fills numbered markers in a message pattern and, in the other direction, recovers the values
 * from a finished message. Both directions find markers through markerAt, so they agree on what
 * counts as one. Matching walks pattern and message side by side in a single pass and never goes
 * back to try a longer value.
 */
#include "common/message_template.h"

#include <algorithm>

namespace rx5 {
namespace {

// The value number of a "%N" at `at` in `text`, or 0 when none starts there.
int markerAt(std::string_view text, std::size_t at) {
    if (at + 1 < text.size() && text[at] == '%' && text[at + 1] >= '1' && text[at + 1] <= '9') {
        return text[at + 1] - '0';
    }
    return 0;
}

// `pattern` with each "%N" replaced by the N-th of `values`, a list of strings or views.
template <typename Values>
std::string filled(std::string_view pattern, const Values& values) {
    std::string text;
    for (std::size_t at = 0; at < pattern.size();) {
        const int number = markerAt(pattern, at);
        if (number != 0 && static_cast<std::size_t>(number) <= values.size()) {
            // Values are appended without being scanned, so a "%2" inside a value stays as text.
            text += *(values.begin() + (number - 1));
            at += 2;
        } else {
            text += pattern[at];
            ++at;
        }
    }
    return text;
}

}  // namespace

std::string fillTemplate(std::string_view pattern, std::initializer_list<std::string_view> values) {
    return filled(pattern, values);
}

std::string fillTemplate(std::string_view pattern, const std::vector<std::string>& values) {
    return filled(pattern, values);
}

std::optional<std::vector<std::string>> matchTemplate(std::string_view pattern,
                                                      std::string_view message) {
    std::vector<std::string> values;
    std::size_t inMessage = 0;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const int number = markerAt(pattern, at);
        if (number == 0) {
            if (inMessage >= message.size() || message[inMessage] != pattern[at]) {
                return std::nullopt;
            }
            ++inMessage;
            ++at;
            continue;
        }
        // The literal text up to the next marker or the pattern's end.
        at += 2;
        // For "%1 of %2" and "3 of 10", the first literal is " of ", found at 1, so value 1 is
        // "3"; the second is empty and ends the pattern, so value 2 is "10".
        std::size_t literalEnd = at;
        while (literalEnd < pattern.size() && markerAt(pattern, literalEnd) == 0) {
            ++literalEnd;
        }
        const std::string_view literal = pattern.substr(at, literalEnd - at);
        std::size_t valueEnd = 0;
        if (literalEnd == pattern.size()) {
            // The last literal is matched at the message's end, not at its first occurrence: "%1."
            // on "a.b." gives "a.b". Testing only the unread rest keeps it from overlapping text
            // already matched.
            if (!message.substr(inMessage).ends_with(literal)) {
                return std::nullopt;
            }
            valueEnd = message.size() - literal.size();
        } else {
            valueEnd = message.find(literal, inMessage);
        }
        if (valueEnd == std::string_view::npos || valueEnd < inMessage) {
            return std::nullopt;
        }
        // Markers may come in any order; a number the pattern skips leaves an empty string in its
        // place.
        values.resize(std::max(values.size(), static_cast<std::size_t>(number)));
        values[static_cast<std::size_t>(number - 1)] =
            std::string(message.substr(inMessage, valueEnd - inMessage));
        // The literal itself is not skipped here; the next rounds of the loop compare it character
        // by character.
        inMessage = valueEnd;
    }
    if (inMessage != message.size()) {
        return std::nullopt;
    }
    return values;
}

}  // namespace rx5
