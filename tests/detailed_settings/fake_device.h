#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "settings_utility/detailed_settings/device_requests.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "tests/support/scripted_prompter.h"

namespace rx5::test {

// A stand-in for the exchange library: answers each request by its request line with a
// scripted result code and response, records every call, and can hold calls until the test
// lets them go. Workers may call it after the test has moved on, so it lives in shared state.
class FakeHttp final {
public:
    struct Answer {
        int code = 0;
        std::string response;
    };
    struct Call {
        std::string host;
        std::uint16_t port = 0;
        std::string request;
        std::uint16_t timeout = 0;
    };

    FakeHttp();

    // Forgets every answer, hold and call, for the next case of a table.
    void reset();
    // Answers requests whose request line is `requestLine` ("GET /B/vyxparamRX5.txt").
    // Unscripted requests get -7, as a device without that file would give.
    void answer(const std::string& requestLine, Answer answer);
    // Calls with that request line wait until release() (or 10 seconds).
    void hold(const std::string& requestLine);
    void release();
    // Waits until `count` calls have started (bounded); false when they did not.
    bool waitForCalls(std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

    detailed::HttpCall call() const;
    std::vector<Call> calls() const;
    std::vector<std::string> requestLines() const;

private:
    struct State {
        mutable std::mutex mutex;  // guards everything below
        std::condition_variable changed;
        std::map<std::string, Answer> answers;
        std::vector<std::string> held;
        bool released = false;
        std::vector<Call> calls;
    };
    std::shared_ptr<State> m_state;
};

// The request line of a request: the bytes before its first CR, without " HTTP/1.1".
std::string requestLineOf(std::string_view request);

// A device's answer: status line, a header and the body.
std::string okResponse(std::string_view body);

// A parameter text with the 26 keys in the device's order, CR LF line ends.
std::string parameterText(const detailed::ParamValues& values);

// A set of harmless values as a device would list them.
detailed::ParamValues deviceValues();

// The scripted prompter, safe to call from workers while the test thread reads it.
class LockedPrompter final : public Prompter {
public:
    PromptAnswer show(const std::string& text, PromptIcon icon, PromptButtons buttons) override;
    void queueAnswer(PromptAnswer answer);
    std::vector<ScriptedPrompter::Shown> shown() const;
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex m_mutex;  // guards m_prompter
    ScriptedPrompter m_prompter;
};

}  // namespace rx5::test
