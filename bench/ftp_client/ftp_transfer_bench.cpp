// Upload and download of one binary file (16 MiB unless --file_mib=N is given) with
// OvFtpClientS against curl, both to the same pyftpdlib on loopback, in passive and active mode;
// and the peak memory of one transfer against the file size, measured in a process of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OvFtpClientS.h"
#include "tests/support/child_process.h"
#include "tests/support/pyftpdlib_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

using rx5::test::PrivateCacheHome;
using rx5::test::PyftpdlibServer;
using rx5::test::TempFolder;

constexpr const char* kUser = "rx5-user";
constexpr const char* kPassword = "rx5-pass";
constexpr const char* kHost = "127.0.0.1";
constexpr double kMiB = 1 << 20;

std::size_t g_fileBytes = std::size_t{16} << 20;

// One pyftpdlib and the local files for the whole run.
struct Peer {
    Peer() { std::filesystem::create_directories(root.path() / "C:" / "www"); }
    std::string localFile(std::size_t bytes) const {
        const std::string path = (local.path() / ("source-" + std::to_string(bytes))).string();
        if (!std::filesystem::exists(path)) {
            rx5::test::writeFile(path, rx5::test::sampleBytes(bytes));
        }
        return path;
    }
    std::string url(const std::string& name) const {
        return "ftp://" + std::string(kHost) + ":" + std::to_string(server.port()) + "/C:/www/" +
               name;
    }

    PrivateCacheHome cache;
    TempFolder root;
    TempFolder local;
    PyftpdlibServer server{{.root = root.path()}};
};

Peer& peer() {
    static Peer instance;
    return instance;
}

// A transfer of the largest file asked for takes seconds; this only bounds a hung one.
constexpr std::chrono::seconds kProcessLimit{600};

// Runs a program to its end; its standard error, if any, is shown with the benchmark's output.
rx5::test::ProgramRun runProcess(const std::vector<std::string>& arguments) {
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    rx5::test::ProgramRun run = rx5::test::runProgram(arguments.front(), rest, {}, kProcessLimit);
    std::fputs(run.err.c_str(), stderr);
    return run;
}

bool serverUp(benchmark::State& state) {
    if (peer().server.port() == 0) {
        state.SkipWithError(peer().server.error().c_str());
        return false;
    }
    return true;
}

// Times each call; a call gives its own duration (curl reports the time of its transfer, without
// the start of its process) or nothing, when the time around it counts.
template <typename Call>
void timed(benchmark::State& state, Call call) {
    if (!serverUp(state)) {
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<double> reported = call();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!reported) {
            state.SkipWithError("the transfer failed");
            return;
        }
        state.SetIterationTime(*reported > 0 ? *reported : seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_fileBytes));
}

// The remote file a download fetches, as large as asked.
std::string remoteFile(std::size_t bytes) {
    const std::string name = "remote-" + std::to_string(bytes) + ".bin";
    std::filesystem::copy_file(peer().localFile(bytes), peer().root.path() / "C:" / "www" / name,
                               std::filesystem::copy_options::overwrite_existing);
    return name;
}

// 0 seconds: the time around the call counts.
std::optional<double> succeeded(int result) {
    return result == ovftp::kOk ? std::optional<double>(0.0) : std::nullopt;
}

void oursUpload(benchmark::State& state, int passive) {
    const std::string source = peer().localFile(g_fileBytes);
    timed(state, [&] {
        return succeeded(OvFtpClient_SendD(kHost, kUser, kPassword, peer().server.port(), 1,
                                           source.c_str(), "C:/www/ours.bin", passive, 0));
    });
}

void oursDownload(benchmark::State& state, int passive) {
    const std::string remote = "C:/www/" + remoteFile(g_fileBytes);
    const std::string target = (peer().local.path() / "ours-down.bin").string();
    timed(state, [&] {
        return succeeded(OvFtpClient_GetD(kHost, kUser, kPassword, peer().server.port(), 1,
                                          remote.c_str(), target.c_str(), passive, 0));
    });
}

// curl sends the path whole (no CWD per folder), like the library; active mode with "-P -"
// gives the control connection's address. It prints the time its transfer took, from the
// connection to the end, so the start of its process is not counted against it.
std::vector<std::string> curlCommand(int passive) {
    std::vector<std::string> command = {"/usr/bin/curl",
                                        "-s",
                                        "-S",
                                        "-w",
                                        "%{time_total}",
                                        "--ftp-method",
                                        "nocwd",
                                        "-u",
                                        std::string(kUser) + ":" + kPassword};
    if (passive == 0) {
        command.insert(command.end(), {"-P", "-"});
    }
    return command;
}

std::optional<double> runCurl(const std::vector<std::string>& command) {
    const rx5::test::ProgramRun finished = runProcess(command);
    if (finished.exitStatus != 0) {
        return std::nullopt;
    }
    return std::strtod(finished.out.c_str(), nullptr);
}

void curlUpload(benchmark::State& state, int passive) {
    std::vector<std::string> command = curlCommand(passive);
    command.insert(command.end(), {"-T", peer().localFile(g_fileBytes), peer().url("curl.bin")});
    timed(state, [&] { return runCurl(command); });
}

void curlDownload(benchmark::State& state, int passive) {
    std::vector<std::string> command = curlCommand(passive);
    command.insert(command.end(), {"-o", (peer().local.path() / "curl-down.bin").string(),
                                   peer().url(remoteFile(g_fileBytes))});
    timed(state, [&] { return runCurl(command); });
}

// ---- Peak memory: one transfer in a process of its own, against the same process idle ----

constexpr const char* kChildFlag = "--transfer_child";

// The largest resident set of this process so far, in KiB. Taken from the process's own memory
// map, since the rusage of a spawned child starts from its parent's peak.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// The child's side: one transfer of the kind, then its peak printed; exit status 0 when the
// transfer succeeded.
int transferChild(const std::string& kind, const std::string& local, const std::string& port) {
    const auto serverPort = static_cast<unsigned short>(std::stoi(port));
    int result = ovftp::kOk;
    if (kind == "download") {
        result = OvFtpClient_GetD(kHost, kUser, kPassword, serverPort, 1, "C:/www/peak.bin",
                                  local.c_str(), 1, 0);
    } else if (kind != "idle") {
        // Text with conversion A holds the data and its converted form.
        const bool text = kind == "upload_text_jis";
        result = OvFtpClient_SendD(kHost, kUser, kPassword, serverPort, text ? 0 : 1, local.c_str(),
                                   "C:/www/peak.bin", 1, text ? 1 : 0);
    }
    std::printf("%ld\n", peakResidentKiB());
    return result == ovftp::kOk ? 0 : 1;
}

void peakMemory(benchmark::State& state, const std::string& kind, std::size_t bytes) {
    if (!serverUp(state)) {
        return;
    }
    const std::string source = peer().localFile(bytes);
    std::filesystem::copy_file(source, peer().root.path() / "C:" / "www" / "peak.bin",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string local =
        kind == "download" ? (peer().local.path() / "peak-down.bin").string() : source;
    const std::string port = std::to_string(peer().server.port());
    rx5::test::ProgramRun idle;
    rx5::test::ProgramRun busy;
    for (auto _ : state) {
        idle = runProcess({"/proc/self/exe", kChildFlag, "idle", local, port});
        busy = runProcess({"/proc/self/exe", kChildFlag, kind, local, port});
        if (idle.exitStatus != 0 || busy.exitStatus != 0) {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    const double extra = static_cast<double>(std::stol(busy.out) - std::stol(idle.out)) * 1024;
    state.counters["file_MiB"] = static_cast<double>(bytes) / kMiB;
    state.counters["peak_extra_MiB"] = extra / kMiB;
    state.counters["peak_per_file_byte"] = extra / static_cast<double>(bytes);
}

void registerBenchmarks() {
    using Transfer = void (*)(benchmark::State&, int);
    const std::pair<const char*, Transfer> transfers[] = {{"upload/ours/", oursUpload},
                                                          {"upload/curl/", curlUpload},
                                                          {"download/ours/", oursDownload},
                                                          {"download/curl/", curlDownload}};
    for (const int passive : {1, 0}) {
        for (const auto& [name, transfer] : transfers) {
            const std::string title = std::string(name) + (passive != 0 ? "passive" : "active");
            benchmark::RegisterBenchmark(title.c_str(), transfer, passive)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const char* kind : {"upload", "upload_text_jis", "download"}) {
        for (const std::size_t bytes :
             {g_fileBytes / 16, g_fileBytes / 4, g_fileBytes, g_fileBytes * 4}) {
            benchmark::RegisterBenchmark(
                ("peak_memory/" + std::string(kind) + "/" + std::to_string(bytes)).c_str(),
                peakMemory, std::string(kind), bytes)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
        return transferChild(argv[2], argv[3], argv[4]);
    }
    constexpr const char* kSizeFlag = "--file_mib=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kSizeFlag, std::strlen(kSizeFlag)) == 0) {
            g_fileBytes = std::strtoul(argv[i] + std::strlen(kSizeFlag), nullptr, 10) << 20;
        }
    }
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
