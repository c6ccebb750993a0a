// The child process every program test and benchmark starts its peers with, against coreutils
// and /usr/bin/python3, and the temporary folder and environment.
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using rx5::test::ChildProcess;
using rx5::test::runProgram;
using rx5::test::ScopedEnvironment;
using rx5::test::TempFolder;

// Spelled as a full path because the child is started without a search of PATH.
constexpr const char* kPython = "/usr/bin/python3";
// 1048576 bytes, the same count the Python script of LargeErrorBeforeOutput spells out. It is far
// more than a pipe holds by default on Linux, so a side that is not being read does block.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// One program run and what must come back from it. An exitStatus of -1 stands for every run
// without an exit code of its own, be it ended by a signal or never started.
struct RunCase {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;
    std::string input;
    int exitStatus;
    std::string out;
    std::string err;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RunCase& run, std::ostream* out) {
    *out << run.name;
}

class RunProgramTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunProgramTest, GivesStatusAndBothStreams) {
    const RunCase& run = GetParam();
    const auto result = runProgram(run.path, run.arguments, {}, 30s, run.input);
    EXPECT_EQ(result.exitStatus, run.exitStatus);
    // Sizes first: a megabyte of difference is no use to read.
    ASSERT_EQ(result.out.size(), run.out.size());
    // ASSERT leaves the test on a mismatch, so the content comparisons below run only on texts of
    // equal size.
    ASSERT_EQ(result.err.size(), run.err.size());
    EXPECT_EQ(result.out, run.out);
    EXPECT_EQ(result.err, run.err);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores. The echo case passes a double space, a dollar name and quotes, each of which a
// shell would change; getting them back unchanged shows that argv arrived as given. In
// LargeErrorBeforeOutput the whole error text is flushed before any output is written, so reading
// output to its end first would hang.
INSTANTIATE_TEST_SUITE_P(
    Programs, RunProgramTest,
    testing::Values(
        RunCase{"ArgumentsPassUnsplit",
                "/bin/echo",
                {"a  b", "$HOME", "'c'"},
                "",
                0,
                "a  b $HOME 'c'\n",
                ""},
        RunCase{
            "InputReachesTheProgram", "/bin/cat", {}, "line 1\nline 2", 0, "line 1\nline 2", ""},
        RunCase{"ExitCodeIsKept", "/bin/false", {}, "", 1, "", ""},
        RunCase{"ErrorIsApart",
                kPython,
                {"-c", "import sys; print('out'); sys.stderr.write('err'); sys.exit(3)"},
                "",
                3,
                "out\n",
                "err"},
        RunCase{"SignalGivesMinus1",
                kPython,
                {"-c", "import os, signal; os.kill(os.getpid(), signal.SIGKILL)"},
                "",
                -1,
                "",
                ""},
        RunCase{"MissingProgramGivesMinus1", "/nonexistent/rx5-program", {}, "", -1, "", ""},
        // A megabyte each way: the input is written while the output is read, else both
        // sides wait on full pipes.
        RunCase{"LargeInputAndOutputTogether",
                "/bin/cat",
                {},
                std::string(kMiB, 'i'),
                0,
                std::string(kMiB, 'i'),
                ""},
        RunCase{"LargeErrorBeforeOutput",
                kPython,
                {"-c",
                 "import sys; sys.stderr.write('e' * 1048576); sys.stderr.flush(); "
                 "sys.stdout.write('o' * 1048576)"},
                "",
                0,
                std::string(kMiB, 'o'),
                std::string(kMiB, 'e')}),
    [](const auto& info) { return std::string(info.param.name); });

// A run cut off by the timeout gives -1, not 128 plus a signal number as ChildProcess::stop does,
// so callers cannot mistake it for an exit code.
TEST(RunProgram, ProgramThatOutlivesTheTimeoutIsStopped) {
    const auto result = runProgram("/bin/sleep", {"60"}, {}, 1s);
    EXPECT_EQ(result.exitStatus, -1);
}

TEST(RunProgram, ExtraEnvironmentReplacesInheritedEntries) {
    // Set in the test's own environment, which the child inherits, so it has to stay alive until
    // the run is over.
    const ScopedEnvironment inherited("RX5_CHILD_INHERITED", "old");
    const auto result =
        runProgram("/usr/bin/env", {}, {"RX5_CHILD_INHERITED=new", "RX5_CHILD_ADDED=added"}, 30s);
    EXPECT_EQ(result.exitStatus, 0);
    // The line ends on both sides pin the match to a whole entry. The leading one also means that
    // another entry has to be printed before it.
    EXPECT_NE(result.out.find("\nRX5_CHILD_INHERITED=new\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nRX5_CHILD_ADDED=added\n"), std::string::npos) << result.out;
    // Finding the new value is not enough: an entry merely added beside the inherited one would
    // leave the name in the list twice.
    EXPECT_EQ(result.out.find("RX5_CHILD_INHERITED=old"), std::string::npos) << result.out;
}

TEST(ChildProcess, ReadsLinesWithADeadlineAndStopsWithSigterm) {
    // Python buffers its output in blocks when it goes to a pipe, so without the flush 'first'
    // would stay in the program through the sleep.
    ChildProcess child(kPython, {"-c",
                                 "import sys, time\n"
                                 "print('first', flush=True)\n"
                                 "sys.stderr.write('warning\\n'); sys.stderr.flush()\n"
                                 "time.sleep(60)"});
    ASSERT_TRUE(child.started()) << child.error();
    EXPECT_EQ(child.readLine(10s), "first");
    EXPECT_EQ(child.readErrorLine(10s), "warning");
    // The program is asleep with its output still open, so here it is the deadline that gives
    // nullopt and not the end of the stream.
    EXPECT_EQ(child.readLine(200ms), std::nullopt);
    EXPECT_EQ(child.waitExit(0ms), std::nullopt);
    // SIGTERM is 15 on Linux, so this is 143. The script installs no handler, so the signal itself
    // ends it, well within the default grace.
    EXPECT_EQ(child.stop(), 128 + SIGTERM);
    EXPECT_TRUE(child.endedBySignal());
}

TEST(ChildProcess, ProgramIgnoringSigtermIsKilledAfterTheGrace) {
    ChildProcess child(kPython, {"-c",
                                 "import signal, time\n"
                                 "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                                 "print('ready', flush=True)\n"
                                 "time.sleep(60)"});
    // 'ready' is printed only after SIGTERM is ignored. Stopping before that line could end the
    // program with SIGTERM and give 143 instead of 137.
    ASSERT_EQ(child.readLine(10s), "ready");
    EXPECT_EQ(child.stop(200ms), 128 + SIGKILL);
}

TEST(ChildProcess, TalksOverItsInputAndSeesTheLastLineWithoutLineEnd) {
    ChildProcess child("/bin/cat", {});
    // Only 'ping' is complete. The 'ta' after it has to be kept back until the second write makes
    // it 'tail'.
    ASSERT_TRUE(child.write("ping\nta", 10s));
    EXPECT_EQ(child.readLine(10s), "ping");
    ASSERT_TRUE(child.write("il", 10s));
    // cat runs until its input ends, so without this the wait below would run out.
    child.closeInput();
    EXPECT_EQ(child.waitExit(10s), 0);
    // Read after the exit was seen: output received or still in the pipe must outlive the program.
    // With the stream ended, the rest counts as a line although no line end follows.
    EXPECT_EQ(child.readLine(10s), "tail");
    EXPECT_EQ(child.readLine(10s), std::nullopt);
    EXPECT_FALSE(child.endedBySignal());
}

// Writing to a program that has ended must fail, never raise SIGPIPE in the test.
TEST(ChildProcess, WritingToAnEndedProgramFails) {
    ChildProcess child("/bin/true", {});
    // Waiting for the exit first rules out that the write reaches a program still running, which
    // might let part of it through.
    ASSERT_EQ(child.waitExit(10s), 0);
    EXPECT_FALSE(child.write(std::string(kMiB, 'x'), 10s));
}

// A failed start is reported through started() and error(), not by an exception, and the calls
// that wait must still be usable on such an object and give nullopt.
TEST(ChildProcess, MissingProgramSaysWhy) {
    ChildProcess child("/nonexistent/rx5-program", {"--help"});
    EXPECT_FALSE(child.started());
    EXPECT_NE(child.error().find("/nonexistent/rx5-program"), std::string::npos) << child.error();
    EXPECT_EQ(child.readLine(10ms), std::nullopt);
    EXPECT_EQ(child.waitExit(10ms), std::nullopt);
}

TEST(TempFolder, IsNewUnderTmpdirAndRemovedWithItsContent) {
    // Created before TMPDIR is changed, so it lies outside the folder under test and can be
    // checked once the inner scope has ended.
    const TempFolder parent;
    std::filesystem::path kept;
    {
        const ScopedEnvironment tmpdir("TMPDIR", parent.path().string());
        const TempFolder first;
        const TempFolder second;
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(first.path().parent_path(), parent.path());
        EXPECT_TRUE(std::filesystem::is_empty(first.path()));
        std::filesystem::create_directories(first.path() / "sub");
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before its folder is removed.
        std::ofstream(first.path() / "sub" / "file") << "content";
        // Copied to the outer scope because the folder object is gone by the time its path is
        // checked.
        kept = first.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    // Also covers the second folder, whose path was not kept.
    EXPECT_TRUE(std::filesystem::is_empty(parent.path()));
}

TEST(ScopedEnvironment, PutsBackThePreviousValueOrNone) {
    ::unsetenv("RX5_SCOPED_VARIABLE");
    {
        // The variable was unset just before, so this object has no earlier value to put back,
        // while the inner one has 'outer'.
        const ScopedEnvironment outer("RX5_SCOPED_VARIABLE", "outer");
        {
            const ScopedEnvironment inner("RX5_SCOPED_VARIABLE", "inner");
            EXPECT_STREQ(std::getenv("RX5_SCOPED_VARIABLE"), "inner");
        }
        EXPECT_STREQ(std::getenv("RX5_SCOPED_VARIABLE"), "outer");
    }
    // A null pointer means the variable is gone again; one left behind with an empty value would
    // fail here.
    EXPECT_EQ(std::getenv("RX5_SCOPED_VARIABLE"), nullptr);
}

}  // namespace
