/*
 * Runs a program as a child process with its standard streams connected to this one, so that tests
 * can talk to it within time limits. The constructor starts it; after that reading, writing and
 * waiting for the exit all go through pump(), one round of poll() that moves bytes between the
 * descriptors and the buffers. Output is thus collected while input is sent or the exit awaited,
 * and a child with much to say does not get stuck on a full pipe. reap() collects the exit status,
 * and m_exitStatus keeps it for later calls. runProgram() combines these steps for programs that
 * run to their end.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace rx5::test {

namespace {

using Clock = std::chrono::steady_clock;

// Without a descriptor that tells of the end (pidfd_open refused), waits look again this often.
constexpr std::chrono::milliseconds kExitPollStep{5};

// A deadline already past gives 0, which makes poll() return at once; a negative value would make
// it wait without limit.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

// Setting the descriptor to -1 makes a second call do nothing, so no number is closed that has
// since been given to another file.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The inherited environment with the extra entries; an extra entry replaces the inherited one of
// the same name, since a program would read the first of two.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::ranges::any_of(extra, [&](const std::string& added) {
            const std::size_t nameEnd = added.find('=');
            // The '=' is part of the comparison: an extra "LANG=C" replaces "LANG=de_DE" but not
            // "LANGUAGE=de". An extra entry without '=' replaces nothing.
            return nameEnd != std::string::npos && text.starts_with(added.substr(0, nameEnd + 1));
        });
        if (!replaced) {
            entries.emplace_back(text);
        }
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// The pointers lead into the given strings, so the vector must stay alive and unchanged while they
// are used. The null at the end is how the started program finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const ChildOptions& options) {
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    int input[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of the child, which gets just the copies made by
    // dup2. Had it inherited our end of its own input, that input would never end. Input is a
    // socket pair because the send() flags used in pump() do not work on a pipe. If one call
    // fails, the rest are skipped and their descriptors stay -1.
    const bool made = ::pipe2(output, O_CLOEXEC) == 0 &&
                      (options.passError || ::pipe2(error, O_CLOEXEC) == 0) &&
                      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) == 0;
    // Keeps the reason of a failed call above before anything else changes errno. If all went
    // well, the result of posix_spawn() replaces it, as that function returns its error number.
    int spawned = errno;
    if (made) {
        std::vector<std::string> argvTexts{path};
        argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envTexts = environmentWith(options.environment);
        const std::vector<char*> argv = pointersTo(argvTexts);
        const std::vector<char*> envp = pointersTo(envTexts);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (!options.passError) {
            posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
        }
        spawned = ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
    }
    // Our copies of the child's ends have to go: while we held a write end ourselves, reading
    // would never reach the end of the output.
    closeFd(output[1]);
    closeFd(error[1]);
    closeFd(input[1]);
    m_output.fd = output[0];
    m_errorOutput.fd = error[0];
    m_input = input[0];
    if (!made || spawned != 0) {
        // After a failed posix_spawn() the stored process number is not defined, so it is set
        // back.
        m_pid = -1;
        m_error = "cannot start " + path + ": " + std::strerror(spawned);
        closeFd(m_output.fd);
        closeFd(m_errorOutput.fd);
        closeFd(m_input);
        return;
    }
    // Debian 12's glibc declares pidfd_open without C linkage for C++, hence the system call.
    m_exitFd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

ChildProcess::~ChildProcess() {
    // A child still running is stopped and collected here, so none is left behind by a test that
    // ends early.
    if (started() && !m_exitStatus) {
        stop();
    }
    closeFd(m_output.fd);
    closeFd(m_errorOutput.fd);
    closeFd(m_input);
    closeFd(m_exitFd);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    return readLineOf(m_output, timeout);
}

std::optional<std::string> ChildProcess::readErrorLine(std::chrono::milliseconds timeout) {
    return readLineOf(m_errorOutput, timeout);
}

std::optional<std::string> ChildProcess::readLineOf(Pipe& pipe, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const std::size_t end = pipe.text.find('\n'); end != std::string::npos) {
            std::string line = pipe.text.substr(0, end);
            pipe.text.erase(0, end + 1);
            return line;
        }
        // At the end of the stream, text without a final newline still counts as a line: "a\nb"
        // gives "a", then "b", then nothing.
        if (pipe.fd < 0) {
            if (pipe.text.empty()) {
                return std::nullopt;
            }
            return std::exchange(pipe.text, {});
        }
        // pump() also returns false when a signal interrupts it, so the clock decides whether time
        // is up. Part of a line stays in the buffer for the next call.
        if (!pump(deadline) && Clock::now() >= deadline) {
            return std::nullopt;
        }
    }
}

bool ChildProcess::readToEnd(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Waits for the streams to close, not for the process to end. With passError the error
    // descriptor is -1 from the start and just the output counts.
    while (m_output.fd >= 0 || m_errorOutput.fd >= 0) {
        if (!pump(deadline) && Clock::now() >= deadline) {
            return false;
        }
    }
    return true;
}

std::string ChildProcess::takeOutput() {
    return std::exchange(m_output.text, {});
}

std::string ChildProcess::takeError() {
    return std::exchange(m_errorOutput.text, {});
}

bool ChildProcess::write(std::string_view bytes, std::chrono::milliseconds timeout) {
    if (m_input < 0) {
        return false;
    }
    // What cannot be sent in time stays queued, and later rounds of pump() go on sending it.
    m_pendingInput.append(bytes);
    const auto deadline = Clock::now() + timeout;
    while (!m_pendingInput.empty() && m_input >= 0) {
        if (!pump(deadline) && Clock::now() >= deadline) {
            return false;
        }
    }
    // pump() closes the input when the child no longer reads, which ends the loop too; this tells
    // that case from success.
    return m_input >= 0;
}

void ChildProcess::closeInput() {
    m_pendingInput.clear();
    closeFd(m_input);
}

void ChildProcess::signal(int number) const {
    // Once the status is collected the system may give the number to another process, which must
    // not get the signal.
    if (started() && !m_exitStatus) {
        ::kill(m_pid, number);
    }
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    if (!started()) {
        return std::nullopt;
    }
    const auto deadline = Clock::now() + timeout;
    // The status is checked before the clock, so a timeout of zero still finds a child that has
    // ended.
    while (!m_exitStatus && !reap(false)) {
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        // With no descriptor left to watch, pump() returns at once; the sleep, cut to the time
        // left, keeps this loop from spinning.
        if (!pump(deadline) && m_exitFd < 0) {
            std::this_thread::sleep_for(
                std::min<Clock::duration>(kExitPollStep, deadline - Clock::now()));
        }
    }
    return m_exitStatus;
}

int ChildProcess::stop(std::chrono::milliseconds grace) {
    if (!started()) {
        return -1;
    }
    closeInput();
    if (!m_exitStatus) {
        // The child first gets a chance to end by itself. SIGKILL cannot be caught, so the
        // blocking wait after it has an end to wait for.
        signal(SIGTERM);
        if (!waitExit(grace)) {
            signal(SIGKILL);
            reap(true);
        }
    }
    return m_exitStatus.value_or(-1);
}

// Returns true if at least one descriptor was ready, and false when there was nothing to watch,
// the time ran out or poll() failed.
bool ChildProcess::pump(Clock::time_point deadline) {
    std::array<pollfd, 4> waits{};
    std::size_t count = 0;
    const auto watch = [&](int fd, short events) {
        if (fd >= 0) {
            waits[count++] = pollfd{fd, events, 0};
        }
    };
    watch(m_output.fd, POLLIN);
    watch(m_errorOutput.fd, POLLIN);
    // Watched just while there is something to send: an idle socket is nearly always writable, and
    // poll() would return at once each time.
    watch(m_pendingInput.empty() ? -1 : m_input, POLLOUT);
    // Added last, so output that is ready in the same round is read before the exit is handled.
    watch(m_exitFd, POLLIN);
    if (count == 0 || ::poll(waits.data(), count, millisecondsLeft(deadline)) <= 0) {
        return false;
    }
    for (std::size_t index = 0; index < count; ++index) {
        const pollfd& wait = waits[index];
        // Hang-ups and errors are reported here without being asked for, so a closed stream also
        // reaches the code below.
        if (wait.revents == 0) {
            continue;
        }
        if (wait.fd == m_exitFd) {
            reap(false);
        } else if (wait.fd == m_input) {
            // A child that has closed its input must produce an error here and not a SIGPIPE,
            // which would end the test program. The call may take just part of the text without
            // waiting; the rest stays for the next round.
            const ssize_t sent = ::send(m_input, m_pendingInput.data(), m_pendingInput.size(),
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                m_pendingInput.erase(0, static_cast<std::size_t>(sent));
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                closeInput();
            }
        } else {
            Pipe& pipe = wait.fd == m_output.fd ? m_output : m_errorOutput;
            std::array<char, 4096> chunk{};
            // One read per round, which does not block as poll() has reported the descriptor;
            // anything beyond 4096 bytes makes the next poll() return at once.
            const ssize_t got = ::read(pipe.fd, chunk.data(), chunk.size());
            if (got > 0) {
                pipe.text.append(chunk.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // Zero means that no one holds the write end any more. The -1 left by closing is
                // what the readers take as the end.
                closeFd(pipe.fd);
            }
        }
    }
    return true;
}

bool ChildProcess::reap(bool block) {
    if (m_exitStatus) {
        return true;
    }
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    // Zero comes from WNOHANG while the child is still running; an interrupted call is left for
    // the caller to repeat.
    if (done == 0 || (done < 0 && errno == EINTR)) {
        return false;
    }
    m_signalled = done == m_pid && WIFSIGNALED(status);
    if (done != m_pid) {
        m_exitStatus = -1;  // no longer ours to wait for
    } else {
        // The shell's convention: SIGKILL (9) gives 137 and SIGTERM (15) gives 143. m_signalled
        // tells these from a program that itself exits with such a number.
        m_exitStatus = m_signalled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    // The descriptor stays readable after the exit and would make each later poll() return at
    // once.
    closeFd(m_exitFd);
    return true;
}

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, std::chrono::seconds timeout,
                      const std::string& input) {
    // One deadline covers all the steps; each gets what the earlier ones have left.
    const auto deadline = Clock::now() + timeout;
    const auto left = [&] { return std::chrono::milliseconds(millisecondsLeft(deadline)); };
    ProgramRun run;
    ChildProcess child(path, arguments, {.environment = environment});
    if (!child.started()) {
        return run;
    }
    if (!input.empty()) {
        // The result is not used: a program may end without reading all its input, and its output
        // and status still count.
        child.write(input, left());
    }
    // Done without input too, so a program that reads sees the end at once instead of waiting.
    child.closeInput();
    const bool ended = child.readToEnd(left());
    run.out = child.takeOutput();
    run.err = child.takeError();
    const std::optional<int> status = ended ? child.waitExit(left()) : std::nullopt;
    // A program that timed out or was ended by a signal leaves exitStatus at its initial value.
    if (status && !child.endedBySignal()) {
        run.exitStatus = *status;
    }
    return run;  // one that did not end in time is stopped with the child
}

}  // namespace rx5::test
