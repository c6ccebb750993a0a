#pragma once

#include <ostream>

#include "common/prompter.h"

namespace rx5::ctl {

// Shows message box texts as lines on a stream (standard error for rx5ctl) and remembers
// whether any warning was shown, which makes the command fail.
class StreamPrompter final : public Prompter {
public:
    explicit StreamPrompter(std::ostream& stream) : m_stream(stream) {}

    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;
    bool warned() const { return m_warned; }

private:
    std::ostream& m_stream;
    bool m_warned = false;
};

}  // namespace rx5::ctl
