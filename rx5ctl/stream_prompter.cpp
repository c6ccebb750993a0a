/*
 * Turns message boxes into lines on a stream and answers them from preset answers, reading the
 * terminal only for an OK/Cancel question without a preset OK.
 */
#include "rx5ctl/stream_prompter.h"

#include "settings_utility/detailed_settings/messages.h"

namespace rx5::ctl {

PromptAnswer StreamPrompter::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    m_stream << text << std::endl;
    m_lastText = text;
    if (icon == PromptIcon::Warning) {
        m_warned = true;
    }
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return m_answers.yesNo;
        case PromptButtons::OkCancel:
            // The || stops at a preset ok, so with --yes nothing is asked and no input is awaited.
            return m_answers.ok || askTerminal() ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    return PromptAnswer::Ok;
}

bool StreamPrompter::askTerminal() {
    if (m_answers.terminal == nullptr) {
        return false;
    }
    m_stream << "OK? [y/N] " << std::flush;
    std::string answer;
    // At end of input the answer stays empty, which counts as Cancel.
    std::getline(*m_answers.terminal, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

fleet::StatusLine statusLines(std::ostream& out, std::ostream& err) {
    return [&out, &err](std::string_view text) {
        (text == detailed::text::kTransferComplete ? out : err) << text << std::endl;
    };
}

}  // namespace rx5::ctl
