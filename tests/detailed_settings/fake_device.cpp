/*
 * Plays the device and the user for the tests that run exchanges. FakeHttp hands out a callable
 * that records a request, waits if its request line is held, and then copies the scripted answer
 * into the caller's buffer. Test thread and workers meet in one shared State under its mutex, and
 * one condition variable signals both new calls and the release. The text helpers build responses
 * that fit the parameter tables, and LockedPrompter puts a mutex around the scripted prompter.
 */
#include "tests/detailed_settings/fake_device.h"

#include <algorithm>
#include <cstring>

namespace rx5::test {

using namespace std::chrono_literals;

FakeHttp::FakeHttp() : m_state(std::make_shared<State>()) {}

// Does not wake a call that is still held: with released false again, it waits for a later
// release() or its time limit.
void FakeHttp::reset() {
    std::lock_guard lock(m_state->mutex);
    m_state->answers.clear();
    m_state->held.clear();
    m_state->released = false;
    m_state->calls.clear();
}

void FakeHttp::answer(const std::string& requestLine, Answer answer) {
    std::lock_guard lock(m_state->mutex);
    m_state->answers[requestLine] = std::move(answer);
}

void FakeHttp::hold(const std::string& requestLine) {
    std::lock_guard lock(m_state->mutex);
    m_state->held.push_back(requestLine);
    // One flag serves all held lines, so a new hold also re-arms lines that an earlier release()
    // had let through.
    m_state->released = false;
}

void FakeHttp::release() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
    }
    // Notified after the mutex is dropped, so a woken thread does not run straight into a lock
    // still held here.
    m_state->changed.notify_all();
}

bool FakeHttp::waitForCalls(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->calls.size() >= count; });
}

detailed::HttpCall FakeHttp::call() const {
    // Captures the shared_ptr rather than this, so the state lives as long as a copy of the
    // callable does.
    return [state = m_state](const char* host, std::uint16_t port, const char* request,
                             std::uint16_t requestLength, char* response,
                             std::uint16_t& responseLength, std::uint16_t timeout) {
        std::unique_lock lock(state->mutex);
        const std::string bytes(request, requestLength);
        const std::string line = requestLineOf(bytes);
        // Recorded before the hold, so waitForCalls also counts calls that are still waiting.
        state->calls.push_back({host, port, bytes, timeout});
        state->changed.notify_all();
        if (std::find(state->held.begin(), state->held.end(), line) != state->held.end()) {
            // Waiting gives up the lock, so other calls and the test can go on meanwhile.
            state->changed.wait_for(lock, 10s, [&] { return state->released; });
        }
        // Looked up after the hold, so an answer scripted while the call waits still takes effect.
        const auto it = state->answers.find(line);
        const Answer answer = it != state->answers.end() ? it->second : Answer{-7, {}};
        responseLength = 0;
        if (answer.code == 0) {
            // Longer responses are cut to 10239 bytes, which also keeps the length within 16 bits.
            // No terminator is written; the caller has to use responseLength.
            const std::size_t length = std::min<std::size_t>(answer.response.size(), 10239);
            std::memcpy(response, answer.response.data(), length);
            responseLength = static_cast<std::uint16_t>(length);
        }
        return answer.code;
    };
}

std::vector<FakeHttp::Call> FakeHttp::calls() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->calls;
}

std::vector<std::string> FakeHttp::requestLines() const {
    std::vector<std::string> lines;
    for (const Call& call : calls()) {
        lines.push_back(requestLineOf(call.request));
    }
    return lines;
}

std::string requestLineOf(std::string_view request) {
    // Without a CR, find gives npos and the whole request is kept.
    std::string line(request.substr(0, request.find('\r')));
    // The form with two spaces has to be tried first: the shorter one matches it as well and would
    // leave a space at the end of the line.
    for (const char* version : {"  HTTP/1.1", " HTTP/1.1"}) {
        if (line.ends_with(version)) {
            line.resize(line.size() - std::strlen(version));
            break;
        }
    }
    return line;
}

std::string okResponse(std::string_view body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + std::string(body);
}

std::string parameterText(const detailed::ParamValues& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += std::string(detailed::kParamItems[i].key) + "=" + values[i] + "\r\n";
    }
    return text;
}

// The values are matched to kParamItems by position, so their order must follow that table. The
// fourth and fifth are the login that the login proof compares.
detailed::ParamValues deviceValues() {
    return {"192.168.1.20",
            "255.255.255.0",
            "192.168.1.1",
            "admin",
            "secret",
            "off",
            "",
            "",
            "off",
            "",
            "",
            "off",
            "80",
            "21",
            "20",
            "mail.example",
            "off",
            "",
            "",
            "",
            "110",
            "off",
            "",
            "",
            "",
            "+09:00"};
}

PromptAnswer LockedPrompter::show(const std::string& text, PromptIcon icon, PromptButtons buttons) {
    std::lock_guard lock(m_mutex);
    return m_prompter.show(text, icon, buttons);
}

void LockedPrompter::queueAnswer(PromptAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_prompter.queueAnswer(answer);
}

// Returns a copy made under the lock, so prompts shown later do not change what the caller holds.
std::vector<ScriptedPrompter::Shown> LockedPrompter::shown() const {
    std::lock_guard lock(m_mutex);
    return m_prompter.shown();
}

std::vector<std::string> LockedPrompter::texts() const {
    std::lock_guard lock(m_mutex);
    return m_prompter.texts();
}

void LockedPrompter::clear() {
    std::lock_guard lock(m_mutex);
    m_prompter.clear();
}

}  // namespace rx5::test
