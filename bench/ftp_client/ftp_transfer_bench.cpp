// Upload and download of one binary file (16 MiB unless --file_mib N is given) with OvFtpClientS
// and with curl, what a user would pick instead, both to the same pyftpdlib on loopback, in
// passive and active mode, rounds interleaved; then the peak memory of one transfer against the
// file size, each measured in a process of its own against the same process idle. With the
// environment variable RX5_BENCH_SAMPLES set, every transfer's time is shown as well.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OvFtpClientS.h"
#include "figure_line.h"
#include "process_figures.h"
#include "tests/support/child_process.h"
#include "tests/support/pyftpdlib_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using rx5::bench::printFigure;
using rx5::bench::Side;

constexpr const char* kUser = "rx5-user";
constexpr const char* kPassword = "rx5-pass";
constexpr const char* kHost = "127.0.0.1";
constexpr double kMiB = 1 << 20;
constexpr const char* kChildFlag = "--transfer_child";
// A transfer of the largest file asked for takes seconds; this only bounds a hung one.
constexpr std::chrono::seconds kProcessLimit{600};

// One pyftpdlib and the local files for the whole run.
struct Peer {
    Peer() { fs::create_directories(www()); }
    fs::path www() const { return root.path() / "C:" / "www"; }
    std::string localFile(std::size_t bytes) const {
        const fs::path path = local.path() / ("source-" + std::to_string(bytes));
        if (!fs::exists(path)) {
            rx5::test::writeFile(path, rx5::test::sampleBytes(bytes));
        }
        return path.string();
    }
    // The file a download fetches, as large as asked, in C:/www under this name.
    void remoteFile(std::size_t bytes, const std::string& name) const {
        fs::copy_file(localFile(bytes), www() / name, fs::copy_options::overwrite_existing);
    }
    std::string url(const std::string& name) const {
        return "ftp://" + std::string(kHost) + ":" + std::to_string(server.port()) + "/C:/www/" +
               name;
    }

    rx5::test::PrivateCacheHome cache;
    rx5::test::TempFolder root;
    rx5::test::TempFolder local;
    rx5::test::PyftpdlibServer server{{.root = root.path()}};
};

// Runs a program to its end; its standard error, if any, is shown with the benchmark's output.
rx5::test::ProgramRun runProcess(const std::vector<std::string>& arguments) {
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    rx5::test::ProgramRun run = rx5::test::runProgram(arguments.front(), rest, {}, kProcessLimit);
    std::fputs(run.err.c_str(), stderr);
    return run;
}

// curl sends the path whole (no CWD per folder), like the library; active mode with "-P -"
// gives the control connection's address. It prints the time its transfer took, from the
// connection to the end, so the start of its process is not counted against it.
std::optional<double> runCurl(bool passive, std::vector<std::string> transfer) {
    std::vector<std::string> command = {"/usr/bin/curl",
                                        "-s",
                                        "-S",
                                        "--noproxy",
                                        "*",
                                        "-w",
                                        "%{time_total}",
                                        "--ftp-method",
                                        "nocwd",
                                        "-u",
                                        std::string(kUser) + ":" + kPassword};
    if (!passive) {
        command.insert(command.end(), {"-P", "-"});
    }
    command.insert(command.end(), transfer.begin(), transfer.end());
    const rx5::test::ProgramRun finished = runProcess(command);
    if (finished.exitStatus != 0) {
        return std::nullopt;
    }
    return std::strtod(finished.out.c_str(), nullptr);
}

// The seconds of one call around it, or nothing when it failed.
std::optional<double> timedCall(const std::function<int()>& call) {
    const auto start = std::chrono::steady_clock::now();
    const int result = call();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result == ovftp::kOk ? std::optional(seconds) : std::nullopt;
}

struct Way {
    std::string name;
    std::function<std::optional<double>()> transfer;
    std::vector<double> seconds;
};

struct Case {
    std::string what;
    Way ours;
    Way curl;
};

std::vector<Case> transferCases(const Peer& peer, std::size_t bytes) {
    const std::string source = peer.localFile(bytes);
    const std::string target = (peer.local.path() / "down.bin").string();
    peer.remoteFile(bytes, "remote.bin");
    const unsigned short port = peer.server.port();
    std::vector<Case> cases;
    for (const bool passive : {true, false}) {
        const std::string mode = passive ? "passive" : "active";
        cases.push_back({"FTP upload " + mode,
                         {"OvFtpClient_SendD",
                          [=] {
                              return timedCall([&] {
                                  return OvFtpClient_SendD(kHost, kUser, kPassword, port, 1,
                                                           source.c_str(), "C:/www/ours.bin",
                                                           passive ? 1 : 0, 0);
                              });
                          },
                          {}},
                         {"curl",
                          [=, &peer] {
                              return runCurl(passive, {"-T", source, peer.url("curl.bin")});
                          },
                          {}}});
        cases.push_back(
            {"FTP download " + mode,
             {"OvFtpClient_GetD",
              [=] {
                  return timedCall([&] {
                      return OvFtpClient_GetD(kHost, kUser, kPassword, port, 1, "C:/www/remote.bin",
                                              target.c_str(), passive ? 1 : 0, 0);
                  });
              },
              {}},
             {"curl",
              [=, &peer] {
                  return runCurl(passive, {"-o", (peer.local.path() / "curl.bin").string(),
                                           peer.url("remote.bin")});
              },
              {}}});
    }
    return cases;
}

// ---- Peak memory: one transfer in a process of its own, against the same process idle ----

// The child's side: one transfer of the kind, then its peak printed; exit status 0 when the
// transfer succeeded.
int transferChild(const std::string& kind, const std::string& local, const std::string& port) {
    const auto serverPort = static_cast<unsigned short>(std::stoi(port));
    int result = ovftp::kOk;
    if (kind == "download") {
        result = OvFtpClient_GetD(kHost, kUser, kPassword, serverPort, 1, "C:/www/peak.bin",
                                  local.c_str(), 1, 0);
    } else if (kind != "idle") {
        // A text with conversion A goes through its converted copy.
        const bool text = kind == "upload_text_jis";
        result = OvFtpClient_SendD(kHost, kUser, kPassword, serverPort, text ? 0 : 1, local.c_str(),
                                   "C:/www/peak.bin", 1, text ? 1 : 0);
    }
    std::printf("%zu\n", rx5::bench::peakResidentKiB());
    return result == ovftp::kOk ? 0 : 1;
}

// The extra peak memory of one transfer in KiB; nothing when a transfer failed.
std::optional<double> peakExtraKiB(const Peer& peer, const std::string& kind, std::size_t bytes) {
    peer.remoteFile(bytes, "peak.bin");
    const std::string local =
        kind == "download" ? (peer.local.path() / "peak-down.bin").string() : peer.localFile(bytes);
    const std::string port = std::to_string(peer.server.port());
    const auto idle = runProcess({"/proc/self/exe", kChildFlag, "idle", local, port});
    const auto busy = runProcess({"/proc/self/exe", kChildFlag, kind, local, port});
    if (idle.exitStatus != 0 || busy.exitStatus != 0) {
        return std::nullopt;
    }
    return std::strtod(busy.out.c_str(), nullptr) - std::strtod(idle.out.c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
        return transferChild(argv[2], argv[3], argv[4]);
    }
    const std::size_t fileBytes = rx5::bench::countArgument(argc, argv, "--file_mib", 16) << 20;
    const std::size_t rounds = rx5::bench::countArgument(argc, argv, "--rounds", 7);
    if (fileBytes == 0 || rounds == 0) {
        std::fprintf(stderr, "nothing to measure\n");
        return 1;
    }
    const Peer peer;
    if (peer.server.port() == 0) {
        std::fprintf(stderr, "pyftpdlib did not start: %s\n", peer.server.error().c_str());
        return 1;
    }

    // Each round runs every transfer once, ours and curl's in turns, the first of the two
    // changing from round to round; a first round warms the page cache and the server.
    std::vector<Case> cases = transferCases(peer, fileBytes);
    for (std::size_t round = 0; round <= rounds; ++round) {
        for (Case& each : cases) {
            const std::array<Way*, 2> turns = round % 2 == 0 ? std::array{&each.ours, &each.curl}
                                                             : std::array{&each.curl, &each.ours};
            for (Way* way : turns) {
                const auto seconds = way->transfer();
                if (!seconds) {
                    std::fprintf(stderr, "%s by %s failed\n", each.what.c_str(), way->name.c_str());
                    return 1;
                }
                if (round > 0) {
                    way->seconds.push_back(*seconds);
                }
            }
        }
    }
    const double fileMiB = static_cast<double>(fileBytes) / kMiB;
    std::printf("%zu rounds of %.0f MiB binary transfers, median throughput\n", rounds, fileMiB);
    const auto throughput = [fileMiB](const Way& way) {
        return Side{way.name, fileMiB / rx5::bench::median(way.seconds), "MiB/s"};
    };
    for (const Case& each : cases) {
        if (std::getenv("RX5_BENCH_SAMPLES") != nullptr) {
            for (const Way* way : {&each.ours, &each.curl}) {
                std::printf("  %s %s:", each.what.c_str(), way->name.c_str());
                for (const double seconds : way->seconds) {
                    std::printf(" %.1f", seconds * 1e3);
                }
                std::printf(" ms\n");
            }
        }
        printFigure(each.what, throughput(each.ours), throughput(each.curl),
                    rx5::bench::atLeast(1.0));
    }

    std::printf("peak memory of one transfer above the same process idle\n");
    for (const auto& [kind, call] :
         {std::pair{"upload", "OvFtpClient_SendD"}, std::pair{"download", "OvFtpClient_GetD"},
          std::pair{"upload_text_jis", "OvFtpClient_SendD"}}) {
        const bool binary = std::strcmp(kind, "upload_text_jis") != 0;
        for (const std::size_t bytes : {fileBytes / 4, fileBytes, fileBytes * 4}) {
            const auto extra = peakExtraKiB(peer, kind, bytes);
            if (!extra) {
                std::fprintf(stderr, "peak memory of %s failed\n", kind);
                return 1;
            }
            const double sizeMiB = static_cast<double>(bytes) / kMiB;
            char what[96];
            std::snprintf(what, sizeof what, "FTP peak extra memory, %s of %g MiB",
                          binary ? kind : "text upload in conversion A", sizeMiB);
            // Binary: against the limit of 1 MiB; text: against the file it converts.
            if (binary) {
                printFigure(what, {call, *extra / 1024, "MiB"}, {"limit", 1, "MiB"},
                            rx5::bench::atMost(1.0));
            } else {
                printFigure(what, {call, *extra / 1024, "MiB"}, {"file", sizeMiB, "MiB"});
            }
        }
    }
    return 0;
}
