// The parameter text as a device sends it, and the values the editor puts in: the text cut into
// lines, each line looked up by its key, the login values found in the whole text, and the send
// text made from it. Lines never hold a line end; a key found begins its line; login values hold
// no line end and stay within their reach; the send text has the same lines, each key line
// carrying its key's value without line ends.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "settings_utility/detailed_settings/parameter_set.h"

using namespace rx5::detailed;

namespace {

constexpr std::size_t kLongestValue = 200;
constexpr std::size_t kLoginReach = 2048;

bool hasLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void checkLines(std::string_view text) {
    std::size_t bytes = 0;
    for (const TextLine& line : splitLines(text)) {
        if (line.text.find('\n') != std::string_view::npos) {
            std::abort();
        }
        bytes += line.text.size() + (line.ended ? 1 : 0);
        const auto index = findParamIndex(line.text);
        if (index && !line.text.starts_with(kParamItems[*index].key)) {
            std::abort();
        }
        const ParamLabel* label = findParamLabel(line.text);
        if (label != nullptr && !line.text.starts_with(label->key)) {
            std::abort();
        }
        if (index && hasLineEnd(lineValue(line.text, kParamItems[*index].key.size()))) {
            std::abort();
        }
    }
    // Every byte is in a line but the CR before an LF.
    if (bytes > text.size()) {
        std::abort();
    }
}

void checkLogin(std::string_view text) {
    const auto login = loginValuesOf(text);
    if (login && (hasLineEnd(login->loginId) || hasLineEnd(login->password) ||
                  login->loginId.size() > kLoginReach || login->password.size() > kLoginReach)) {
        std::abort();
    }
}

void checkSendText(std::string_view text, const ParamValues& values) {
    const auto lines = splitLines(text);
    const std::string sendText = makeSendText(text, values);
    const auto sent = splitLines(sendText);
    if (sent.size() != lines.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto index = findParamIndex(lines[i].text);
        const std::string expected =
            index ? std::string(kParamItems[*index].key) + "=" + withoutLineEnds(values[*index])
                  : std::string(lines[i].text);
        if (sent[i].text != expected) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ParamValues values;
    for (std::string& value : values) {
        value = input.ConsumeRandomLengthString(kLongestValue);
    }
    const std::string text = input.ConsumeRemainingBytesAsString();
    checkLines(text);
    checkLogin(text);
    checkSendText(text, values);
    return 0;
}
