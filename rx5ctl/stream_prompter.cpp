#include "rx5ctl/stream_prompter.h"

namespace rx5::ctl {

PromptAnswer StreamPrompter::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    m_stream << text << std::endl;
    m_lastText = text;
    if (icon == PromptIcon::Warning) {
        m_warned = true;
    }
    // No one is asked: a question is answered as if declined.
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        case PromptButtons::OkCancel:
            return PromptAnswer::Cancel;
    }
    return PromptAnswer::Ok;
}

}  // namespace rx5::ctl
