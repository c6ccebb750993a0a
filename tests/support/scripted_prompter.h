#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace rx5::test {

// Records every message in order and answers with queued answers (OK or Yes by default).
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        std::string text;
        PromptIcon icon;
        PromptButtons buttons;
        bool operator==(const Shown&) const = default;
    };

    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;

    void queueAnswer(PromptAnswer answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& shown() const { return m_shown; }
    std::vector<std::string> texts() const;
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<PromptAnswer> m_answers;
};

}  // namespace rx5::test
