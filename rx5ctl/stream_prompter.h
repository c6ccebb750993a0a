#pragma once

#include <ostream>
#include <string>

#include "common/prompter.h"

namespace rx5::ctl {

// Shows message box texts as lines on a stream (standard error for rx5ctl) and remembers
// whether any warning was shown, which makes the command fail.
class StreamPrompter final : public Prompter {
public:
    explicit StreamPrompter(std::ostream& stream) : m_stream(stream) {}

    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;
    bool warned() const { return m_warned; }
    // The text shown last, for a summary of what went wrong.
    const std::string& lastText() const { return m_lastText; }

private:
    std::ostream& m_stream;
    bool m_warned = false;
    std::string m_lastText;
};

}  // namespace rx5::ctl
