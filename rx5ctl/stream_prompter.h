#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "common/prompter.h"
#include "fleet/device_exchange.h"

namespace rx5::ctl {

// How rx5ctl answers the questions the windows would ask.
struct QuestionAnswers {
    PromptAnswer yesNo = PromptAnswer::No;  // the restart question: Yes with --restart
    bool ok = false;                        // OK to an OK/Cancel question (--yes)
    // Without `ok`, an OK/Cancel question is asked here when it is a terminal; else Cancel.
    std::istream* terminal = nullptr;
};

// Shows message box texts as lines on a stream (standard error for rx5ctl), answers questions
// as the command line says, and remembers whether any warning was shown, which makes some
// commands fail.
class StreamPrompter final : public Prompter {
public:
    explicit StreamPrompter(std::ostream& stream, QuestionAnswers answers = {})
        : m_stream(stream), m_answers(answers) {}

    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;
    bool warned() const { return m_warned; }
    // The text shown last, for a summary of what went wrong.
    const std::string& lastText() const { return m_lastText; }

private:
    bool askTerminal();

    std::ostream& m_stream;
    QuestionAnswers m_answers;
    bool m_warned = false;
    std::string m_lastText;
};

// The editor's status line as rx5ctl prints it: "Transfer Complete" on `out`, a failure on
// `err`.
fleet::StatusLine statusLines(std::ostream& out, std::ostream& err);

}  // namespace rx5::ctl
