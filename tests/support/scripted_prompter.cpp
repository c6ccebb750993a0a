/*
 * Plays the user in tests: each message is logged, then takes one answer from the front of the
 * queue. clear() empties the log but keeps the answers still queued.
 */
#include "tests/support/scripted_prompter.h"

namespace rx5::test {

PromptAnswer ScriptedPrompter::show(const std::string& text, PromptIcon icon,
                                    PromptButtons buttons) {
    m_shown.push_back({text, icon, buttons});
    if (!m_answers.empty()) {
        const PromptAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // Reached only with the queue empty.
    return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
}

std::vector<std::string> ScriptedPrompter::texts() const {
    std::vector<std::string> result;
    for (const auto& shown : m_shown) {
        result.push_back(shown.text);
    }
    return result;
}

}  // namespace rx5::test
