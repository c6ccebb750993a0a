#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rx5::test {

struct ChildOptions {
    // Extra environment entries ("NAME=value"); each replaces an inherited one of the same name.
    std::vector<std::string> environment;
    // Standard error goes to this process's own instead of a pipe: for a server whose log
    // nobody reads, which would otherwise stop once the pipe is full.
    bool passError = false;
};

// A program started without a shell (posix_spawn with an argument vector). Its standard output
// and error are read through pipes, each line with a deadline; its standard input is written
// through a socket, so that writing to a program that has ended fails instead of raising
// SIGPIPE. The destructor stops it and waits for it.
class ChildProcess final {
public:
    static constexpr std::chrono::milliseconds kStopGrace{3000};

    // `path` is run as given (no search of PATH); `arguments` follow it in argv.
    ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The program's process id while it runs (for its figures in /proc); -1 when not started.
    pid_t pid() const { return m_pid; }
    // Why it did not start.
    const std::string& error() const { return m_error; }

    // The next line of standard output (or error) without its line end; a last line without
    // one once the stream has ended. nullopt when no whole line comes in time, or none is left.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    std::optional<std::string> readErrorLine(std::chrono::milliseconds timeout);
    // Reads both streams until the program closes them (normally when it ends); false when the
    // time ran out first.
    bool readToEnd(std::chrono::milliseconds timeout);
    // Takes what was received and not yet read as lines, without waiting.
    std::string takeOutput();
    std::string takeError();

    // Writes all bytes to standard input, reading the output meanwhile so that neither side
    // blocks the other; false when the program stopped reading or the time ran out.
    bool write(std::string_view bytes, std::chrono::milliseconds timeout);
    // The program reads the end of its input.
    void closeInput();

    void signal(int number) const;
    // The exit status once the program has ended, as a shell gives it: the exit code, or 128
    // plus the number of the signal that ended it. nullopt while it still runs after `timeout`.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    // True once the program has ended through a signal rather than by exiting.
    bool endedBySignal() const { return m_signalled; }
    // Ends the program: its input closed and SIGTERM, then SIGKILL once the grace period is
    // over; the exit status as waitExit gives it.
    int stop(std::chrono::milliseconds grace = kStopGrace);

private:
    struct Pipe {
        int fd = -1;
        std::string text;  // received, not yet taken
    };

    std::optional<std::string> readLineOf(Pipe& pipe, std::chrono::milliseconds timeout);
    // Moves whatever is ready (output, error, pending input) within the deadline; false when
    // nothing was ready in time or nothing is left to wait for.
    bool pump(std::chrono::steady_clock::time_point deadline);
    // Takes the exit status once the program has ended; `block` waits for that.
    bool reap(bool block);

    pid_t m_pid = -1;
    int m_exitFd = -1;  // readable once the program has ended
    int m_input = -1;
    std::string m_pendingInput;  // written to the input as the program reads it
    Pipe m_output;
    Pipe m_errorOutput;
    std::optional<int> m_exitStatus;
    bool m_signalled = false;
    std::string m_error;
};

struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not end by itself in time (it is killed then)
    std::string out;
    std::string err;
};

// Runs a program to its end with `input` on its standard input, the given extra environment
// entries ("NAME=value"), and a bounded wait.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {},
                      std::chrono::seconds timeout = std::chrono::seconds(60),
                      const std::string& input = {});

}  // namespace rx5::test
