#pragma once

#include <string>

namespace rx5 {

enum class PromptIcon { None, Information, Warning };
enum class PromptButtons { Ok, YesNo, OkCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// The one way the programs show a message or ask a question. Each program fixes the caption;
// tests install a scripted prompter that records what was shown and gives queued answers.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer show(const std::string& text, PromptIcon icon,
                              PromptButtons buttons = PromptButtons::Ok) = 0;
};

}  // namespace rx5
