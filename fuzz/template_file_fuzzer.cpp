// An apply template as a user or script writes it: every line taken from it names one of the
// keys it may name, once, and filling it without a vars file either gives a value for each
// line or names a line of the template.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fleet/template_file.h"

// Some of the device's keys, two of which begin alike.
constexpr std::array<std::string_view, 5> kKeys = {"login_id", "login_passwd", "wlan_group_id",
                                                   "gateway_addr", "time_diff"};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = rx5::fleet::parseTemplate(text, kKeys);
    const auto* lines = std::get_if<std::vector<rx5::fleet::TemplateLine>>(&parsed);
    if (lines == nullptr) {
        const auto& problem = std::get<rx5::fleet::FileProblem>(parsed);
        if (problem.line < 1 || problem.text.empty()) {
            std::abort();
        }
        return 0;
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const auto& line = (*lines)[i];
        if (std::find(kKeys.begin(), kKeys.end(), line.key) == kKeys.end()) {
            std::abort();
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (line.key == (*lines)[j].key || line.line <= (*lines)[j].line) {
                std::abort();
            }
        }
    }
    const auto filled = rx5::fleet::fillTemplate(*lines, nullptr, nullptr);
    if (const auto* values = std::get_if<rx5::fleet::TemplateValues>(&filled)) {
        if (values->size() != lines->size()) {
            std::abort();
        }
    } else if (std::get<rx5::fleet::FileProblem>(filled).line < 1) {
        std::abort();
    }
    return 0;
}
