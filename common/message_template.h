#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Messages with values in them. A pattern is the English message with "%1" to "%9" where its
// values go, marked for the catalogue with QT_TRANSLATE_NOOP("rx5", ...) where it is written. The
// windows find the pattern a message was made from and show it translated, with its values
// (common/ui/translations.h).
namespace rx5 {

// `pattern` with each "%N" replaced by the N-th of `values`; a "%N" without a value stays.
std::string fillTemplate(std::string_view pattern, std::initializer_list<std::string_view> values);
std::string fillTemplate(std::string_view pattern, const std::vector<std::string>& values);

// The values `message` was made from by fillTemplate(pattern, ...), the N-th for "%N"; nothing
// when it was not made from `pattern`. A value ends where the text after its "%N" first follows,
// the last one at the pattern's end.
std::optional<std::vector<std::string>> matchTemplate(std::string_view pattern,
                                                      std::string_view message);

}  // namespace rx5
