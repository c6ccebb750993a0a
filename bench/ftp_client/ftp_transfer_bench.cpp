// Upload and download of one binary file with OvFtpClientS and with libcurl in-process, what a
// programmer would pick instead, both to the same pyftpdlib on loopback: a large file (16 MiB
// unless --file_mib N is given) and a file of 4 KiB, the size of a device's XML file, in passive
// and active mode, rounds interleaved. Each side pays the whole session: connect, login, the
// transfer and QUIT with its reply. libcurl gets a fresh easy handle per transfer, timed to
// curl_easy_cleanup (which sends QUIT and waits for the reply) and the local file's fclose, and
// the buffers a user tuning it would give it: 512 KiB to receive, 2 MiB to upload, 1 MiB of stdio
// buffer on the local file. A download of ours also looks the file up in its folder's listing
// (for the block count), which libcurl does not; that lookup is timed alone as well. Then the
// peak memory of one transfer against the file size, each measured in a process of its own
// against the same process idle. With the environment variable RX5_BENCH_SAMPLES set, every
// transfer's time is shown as well.
//
// The server's folder and the local files are kept in memory (/dev/shm) unless --on_disk is
// given or it has too little room: replacing a file of 16 MiB on the disk costs either client
// 10 to 20 ms here (the root file system discards freed blocks as it frees them), more than the
// transfer itself, and that cost falls on whichever client happens to wait for the disk.
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "OvFtpClientS.h"
#include "figure_line.h"
#include "ftp_session.h"
#include "process_figures.h"
#include "remote_lookup.h"
#include "tests/support/child_process.h"
#include "tests/support/pyftpdlib_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using rx5::bench::printFigure;
using rx5::bench::Side;

constexpr const char* kUser = "rx5-user";
constexpr const char* kPassword = "rx5-pass";
constexpr const char* kHost = "127.0.0.1";
constexpr double kMiB = 1 << 20;
constexpr std::size_t kSmallFile = 4 * 1024;
// A small transfer takes a few milliseconds: it runs this many times per round, for a steadier
// median.
constexpr std::size_t kSmallRepeats = 5;
constexpr const char* kChildFlag = "--transfer_child";
constexpr const char* kMemoryFolder = "/dev/shm";
// A transfer of the largest file asked for takes seconds; this only bounds a hung one.
constexpr std::chrono::seconds kProcessLimit{600};

// libcurl's buffers as a user tuning it would set them.
constexpr long kCurlReceiveBuffer = 512 * 1024;
constexpr long kCurlUploadBuffer = 2 * 1024 * 1024;
constexpr std::size_t kStdioBuffer = 1 << 20;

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
    std::string localTarget(const std::string& name) const {
        return (local.path() / name).string();
    }
    // The file a download fetches, as large as asked, in C:/www under this name.
    void remoteFile(std::size_t bytes, const std::string& name) const {
        fs::copy_file(localFile(bytes), www() / name, fs::copy_options::overwrite_existing);
    }
    std::string url(const std::string& remotePath) const {
        return "ftp://" + std::string(kHost) + ":" + std::to_string(server.port()) + "/" +
               remotePath;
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

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The seconds of one call of ours, or nothing when it failed.
std::optional<double> timedCall(const std::function<int()>& call) {
    const auto start = Clock::now();
    const int result = call();
    const double seconds = secondsSince(start);
    return result == ovftp::kOk ? std::optional(seconds) : std::nullopt;
}

// One transfer with libcurl as its user would write it: active mode with the control
// connection's address, the local file through stdio with a large buffer, and libcurl's own way
// to the file (a CWD into each folder of the path, which like the library's folder check fails
// on a missing folder) unless `pathWhole` asks for the path in one piece without a CWD. Timed from
// opening the local file to its close, after the easy handle's cleanup has ended the session.
std::optional<double> curlTransfer(const std::string& url, bool passive, bool upload,
                                   const std::string& localPath, std::size_t bytes,
                                   bool pathWhole = false) {
    static std::vector<char> stdioBuffer(kStdioBuffer);
    const auto start = Clock::now();
    FILE* file = std::fopen(localPath.c_str(), upload ? "rb" : "wb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::setvbuf(file, stdioBuffer.data(), _IOFBF, stdioBuffer.size());
    CURL* handle = curl_easy_init();
    bool ok = handle != nullptr;
    if (ok) {
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(handle, CURLOPT_USERNAME, kUser);
        curl_easy_setopt(handle, CURLOPT_PASSWORD, kPassword);
        if (pathWhole) {
            curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD,
                             static_cast<long>(CURLFTPMETHOD_NOCWD));
        }
        curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kCurlReceiveBuffer);
        curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, kCurlUploadBuffer);
        if (!passive) {
            curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
        }
        if (upload) {
            curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(handle, CURLOPT_READDATA, file);
            curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
        } else {
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, file);
        }
        ok = curl_easy_perform(handle) == CURLE_OK;
        curl_easy_cleanup(handle);
    }
    ok = std::fclose(file) == 0 && ok;
    const double seconds = secondsSince(start);
    return ok ? std::optional(seconds) : std::nullopt;
}

// The remote lookup of a download alone, in a session already logged in, as the download makes
// it before the file is opened.
std::optional<double> timedLookup(unsigned short port, bool passive, const std::string& remotePath,
                                  std::size_t bytes) {
    ovftp::FtpSession session;
    if (!session.open({.host = kHost,
                       .port = port,
                       .user = kUser,
                       .password = kPassword,
                       .passive = passive})) {
        return std::nullopt;
    }
    const auto start = Clock::now();
    const auto size = ovftp::lookUpRemoteFile(session, remotePath);
    const double seconds = secondsSince(start);
    return size == bytes ? std::optional(seconds) : std::nullopt;
}

struct Way {
    std::string name;
    std::function<std::optional<double>()> transfer;
    std::vector<double> seconds;
};

struct Case {
    std::string what;
    std::size_t bytes;
    bool download;
    // Ours, libcurl's, and for a small file libcurl's with the path whole (upload) or the
    // download's lookup alone.
    std::vector<Way> ways;
};

std::string sizeText(std::size_t bytes) {
    return bytes >= (1 << 20) ? std::to_string(bytes >> 20) + " MiB"
                              : std::to_string(bytes >> 10) + " KiB";
}

std::vector<Case> transferCases(const Peer& peer, std::size_t largeBytes) {
    const unsigned short port = peer.server.port();
    const std::string ours = peer.localTarget("ours-down.bin");
    const std::string curls = peer.localTarget("curl-down.bin");
    std::vector<Case> cases;
    for (const std::size_t bytes : {largeBytes, kSmallFile}) {
        const std::string source = peer.localFile(bytes);
        const std::string remoteName = "remote-" + std::to_string(bytes) + ".bin";
        const std::string remotePath = "C:/www/" + remoteName;
        peer.remoteFile(bytes, remoteName);
        for (const bool passive : {true, false}) {
            const std::string mode = passive ? "passive" : "active";
            const int passiveFlag = passive ? 1 : 0;
            Case upload{"FTP upload " + sizeText(bytes) + " " + mode, bytes, false, {}};
            upload.ways.push_back({"OvFtpClient_SendD",
                                   [=] {
                                       return timedCall([&] {
                                           return OvFtpClient_SendD(
                                               kHost, kUser, kPassword, port, 1, source.c_str(),
                                               "C:/www/ours.bin", passiveFlag, 0);
                                       });
                                   },
                                   {}});
            upload.ways.push_back({"libcurl",
                                   [=, url = peer.url("C:/www/curl.bin")] {
                                       return curlTransfer(url, passive, true, source, bytes);
                                   },
                                   {}});
            if (bytes == kSmallFile) {
                upload.ways.push_back({"libcurl, path whole",
                                       [=, url = peer.url("C:/www/curl.bin")] {
                                           return curlTransfer(url, passive, true, source, bytes,
                                                               true);
                                       },
                                       {}});
            }
            cases.push_back(std::move(upload));

            Case download{"FTP download " + sizeText(bytes) + " " + mode, bytes, true, {}};
            download.ways.push_back({"OvFtpClient_GetD",
                                     [=] {
                                         return timedCall([&] {
                                             return OvFtpClient_GetD(kHost, kUser, kPassword, port,
                                                                     1, remotePath.c_str(),
                                                                     ours.c_str(), passiveFlag, 0);
                                         });
                                     },
                                     {}});
            download.ways.push_back({"libcurl",
                                     [=, url = peer.url(remotePath)] {
                                         return curlTransfer(url, passive, false, curls, bytes);
                                     },
                                     {}});
            if (bytes == kSmallFile) {
                download.ways.push_back(
                    {"its remote lookup",
                     [=] { return timedLookup(port, passive, remotePath, bytes); },
                     {}});
            }
            cases.push_back(std::move(download));
        }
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
        kind == "download" ? peer.localTarget("peak-down.bin") : peer.localFile(bytes);
    const std::string port = std::to_string(peer.server.port());
    const auto idle = runProcess({"/proc/self/exe", kChildFlag, "idle", local, port});
    const auto busy = runProcess({"/proc/self/exe", kChildFlag, kind, local, port});
    if (idle.exitStatus != 0 || busy.exitStatus != 0) {
        return std::nullopt;
    }
    return std::strtod(busy.out.c_str(), nullptr) - std::strtod(idle.out.c_str(), nullptr);
}

// Each round runs every transfer, ours and libcurl's in turns, the first of them changing from
// round to round; a first round warms the page cache and the server. False when one failed.
bool measure(std::vector<Case>& cases, std::size_t rounds) {
    for (std::size_t round = 0; round <= rounds; ++round) {
        for (Case& each : cases) {
            const std::size_t repeats = each.bytes == kSmallFile ? kSmallRepeats : 1;
            for (std::size_t repeat = 0; repeat < repeats; ++repeat) {
                const std::size_t turn = round * repeats + repeat;
                for (std::size_t step = 0; step < each.ways.size(); ++step) {
                    Way& way = each.ways[(step + turn) % each.ways.size()];
                    const auto seconds = way.transfer();
                    if (!seconds) {
                        std::fprintf(stderr, "%s by %s failed\n", each.what.c_str(),
                                     way.name.c_str());
                        return false;
                    }
                    if (round > 0) {
                        way.seconds.push_back(*seconds);
                    }
                }
            }
        }
    }
    return true;
}

void printSamples(const Case& each) {
    for (const Way& way : each.ways) {
        std::printf("  %s %s:", each.what.c_str(), way.name.c_str());
        for (const double seconds : way.seconds) {
            std::printf(" %.2f", seconds * 1e3);
        }
        std::printf(" ms\n");
    }
}

// Throughput against libcurl's. The goal holds for every large file and for small uploads; a
// small upload is also shown against libcurl sending the path whole, without the folder changes
// that the library's folder check makes. A small download has no goal: its lookup is shown as
// its share of the call, and the call's throughput without it.
void printCase(const Case& each) {
    const double mib = static_cast<double>(each.bytes) / kMiB;
    const auto throughput = [mib](const Way& way) {
        return Side{way.name, mib / rx5::bench::median(way.seconds), "MiB/s"};
    };
    const Way& ours = each.ways[0];
    const Way& curl = each.ways[1];
    const bool small = each.bytes == kSmallFile;
    if (!small || !each.download) {
        printFigure(each.what, throughput(ours), throughput(curl), rx5::bench::atLeast(1.0));
        if (small) {
            printFigure(each.what + ", against libcurl without CWD", throughput(ours),
                        throughput(each.ways[2]));
        }
        return;
    }
    printFigure(each.what, throughput(ours), throughput(curl));
    const double call = rx5::bench::median(ours.seconds);
    const double lookup = rx5::bench::median(each.ways[2].seconds);
    printFigure(each.what + ", its remote lookup", {"lookup", lookup * 1e3, "ms"},
                {"whole call", call * 1e3, "ms"});
    printFigure(each.what + " without its lookup", {ours.name, mib / (call - lookup), "MiB/s"},
                throughput(curl));
}

// Memory unless the disk is asked for or the memory folder lacks room for every file of the run
// (about 18 times the large file's size at once) with a margin; the temporary folder then.
bool inMemory(int argc, char** argv, std::size_t fileBytes) {
    constexpr std::uintmax_t kRoomFactor = 24;
    const bool onDisk = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "--on_disk") == 0;
    });
    std::error_code ec;
    const auto room = fs::space(kMemoryFolder, ec).available;
    return !onDisk && !ec && room >= kRoomFactor * fileBytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
        return transferChild(argv[2], argv[3], argv[4]);
    }
    const std::size_t fileBytes = rx5::bench::countArgument(argc, argv, "--file_mib", 16) << 20;
    const std::size_t rounds = rx5::bench::countArgument(argc, argv, "--rounds", 11);
    if (fileBytes == 0 || rounds == 0) {
        std::fprintf(stderr, "nothing to measure\n");
        return 1;
    }
    // Every temporary folder of the run, the peer's and the local files', goes where TMPDIR says.
    std::optional<rx5::test::ScopedEnvironment> memoryFolder;
    if (inMemory(argc, argv, fileBytes)) {
        memoryFolder.emplace("TMPDIR", kMemoryFolder);
    }
    std::printf("files in %s\n", memoryFolder ? kMemoryFolder : "the temporary folder");
    const Peer peer;
    if (peer.server.port() == 0) {
        std::fprintf(stderr, "pyftpdlib did not start: %s\n", peer.server.error().c_str());
        return 1;
    }

    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::vector<Case> cases = transferCases(peer, fileBytes);
    const bool measured = measure(cases, rounds);
    curl_global_cleanup();
    if (!measured) {
        return 1;
    }
    std::printf("%zu rounds of binary transfers (%zu of each 4 KiB one), median throughput\n",
                rounds, rounds * kSmallRepeats);
    for (const Case& each : cases) {
        if (std::getenv("RX5_BENCH_SAMPLES") != nullptr) {
            printSamples(each);
        }
        printCase(each);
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
