/*
 * Checks that calls made at the same time on different threads keep their responses apart, and
 * that what a thread sets up for its calls is reused and then released. Worker threads store their
 * outcomes in slots of their own, and the main thread reads them only after joining, so no lock is
 * needed. The first two tests compare response bytes; the last counts the event descriptors of the
 * whole process.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "devsim/http_device.h"
#include "exchange_call.h"

namespace {

using rx5::test::callHttp;
using rx5::test::CallOutcome;
using rx5::test::getRequest;

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kCallsPerThread = 5;

// Descriptors of the process that are no file, socket or pipe: event loops, their wake-up
// events and timers. The device's own loop is made before the first count.
std::size_t eventDescriptors() {
    // On Linux the links in this folder name what a descriptor refers to: event loops, event
    // counters and timers read "anon_inode:...", while sockets and pipes read "socket:..." and
    // "pipe:...".
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor can be closed between the listing and this read; the error code makes such
        // an entry count as 0 instead of throwing.
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        count += !ec && target.string().starts_with("anon_inode:") ? 1 : 0;
    }
    return count;
}

TEST(HttpClientThreadsTest, TwoThreadsWithDifferentDevicesGetTheirOwnResponses) {
    // Slow pieces keep both exchanges in flight at the same time.
    devsim::HttpDeviceOptions slow;
    // The 1500-byte body takes at least 24 pieces and the 900-byte one at least 15, so the
    // exchanges last long enough to overlap. The bodies differ in both digit and length, so a
    // mix-up shows either way.
    slow.faults.pieceSize = 64;
    slow.faults.pieceDelay = std::chrono::milliseconds(3);
    devsim::HttpDevice first(slow);
    devsim::HttpDevice second(slow);
    ASSERT_TRUE(first.listening() && second.listening());
    first.setRoute("GET", "/B/vyxparamRX5.txt", [](const devsim::HttpRequest&) {
        devsim::HttpReply reply;
        reply.body = std::string(1500, '1');
        return reply;
    });
    second.setRoute("GET", "/B/vyxparamRX5.txt", [](const devsim::HttpRequest&) {
        devsim::HttpReply reply;
        reply.body = std::string(900, '2');
        return reply;
    });

    std::vector<CallOutcome> firstOutcomes(kCallsPerThread);
    std::vector<CallOutcome> secondOutcomes(kCallsPerThread);
    const auto run = [](const devsim::HttpDevice& device, std::vector<CallOutcome>& outcomes) {
        for (auto& outcome : outcomes) {
            outcome = callHttp(kLoopback, device.port(), getRequest("/B/vyxparamRX5.txt"), 10);
        }
    };
    // std::thread copies its arguments; without the reference wrappers the outcomes would not
    // reach the vectors read below.
    std::thread firstThread(run, std::cref(first), std::ref(firstOutcomes));
    std::thread secondThread(run, std::cref(second), std::ref(secondOutcomes));
    firstThread.join();
    secondThread.join();

    const auto firstReplies = first.replies();
    const auto secondReplies = second.replies();
    // Fatal, because the loop below indexes the replies by call number. The numbers match since
    // each device serves one thread, which makes its calls one after another.
    ASSERT_EQ(firstReplies.size(), static_cast<std::size_t>(kCallsPerThread));
    ASSERT_EQ(secondReplies.size(), static_cast<std::size_t>(kCallsPerThread));
    for (int call = 0; call < kCallsPerThread; ++call) {
        EXPECT_EQ(firstOutcomes[call].result, vyx_http::kOk);
        EXPECT_EQ(firstOutcomes[call].response, firstReplies[call]);
        EXPECT_EQ(secondOutcomes[call].result, vyx_http::kOk);
        EXPECT_EQ(secondOutcomes[call].response, secondReplies[call]);
    }
}

TEST(HttpClientThreadsTest, ThreadsSharingOneDeviceEachGetTheirOwnPath) {
    constexpr int kThreads = 8;
    devsim::HttpDevice device;
    ASSERT_TRUE(device.listening());
    std::vector<std::vector<CallOutcome>> outcomes(kThreads,
                                                   std::vector<CallOutcome>(kCallsPerThread));
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        // The row is bound by reference so that results land in this thread's own slots; the index
        // is copied because the loop variable changes while the threads run.
        threads.emplace_back([&device, &mine = outcomes[index], index] {
            for (auto& outcome : mine) {
                outcome = callHttp(kLoopback, device.port(),
                                   getRequest("/thread/" + std::to_string(index)), 10);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    for (int index = 0; index < kThreads; ++index) {
        // Requests of eight threads reach the device in no fixed order, so its recorded replies
        // cannot be matched by position. The device's default body ends with the requested path,
        // which identifies the caller.
        const std::string ownBody = ": /thread/" + std::to_string(index) + "\n";
        for (const auto& outcome : outcomes[index]) {
            EXPECT_EQ(outcome.result, vyx_http::kOk);
            EXPECT_TRUE(outcome.response.ends_with(ownBody)) << outcome.response;
        }
    }
}

// A thread keeps what its calls need between them; many calls add nothing, and all of it goes
// when the thread ends.
TEST(HttpClientThreadsTest, CallsKeepDescriptorsFlatAndAThreadThatEndsReleasesThem) {
    devsim::HttpDevice device;
    ASSERT_TRUE(device.listening());
    // Counted once the device is listening, so the device's own descriptors are part of the
    // baseline.
    const std::size_t before = eventDescriptors();
    std::size_t afterFirstCall = 0;
    std::size_t afterLastCall = 0;
    std::vector<int> results;
    std::thread caller([&] {
        results.push_back(callHttp(kLoopback, device.port(), getRequest("/"), 5).result);
        // Taken on the calling thread after one call, when its event loop exists; the 50 further
        // calls must not add to this number.
        afterFirstCall = eventDescriptors();
        for (int call = 0; call < 50; ++call) {
            results.push_back(callHttp(kLoopback, device.port(), getRequest("/"), 5).result);
        }
        afterLastCall = eventDescriptors();
    });
    caller.join();

    EXPECT_EQ(results, std::vector<int>(51, vyx_http::kOk));
    EXPECT_EQ(afterLastCall, afterFirstCall);
    // The join has waited for the thread's own objects to be destroyed, so the count must be back
    // at the baseline.
    EXPECT_EQ(eventDescriptors(), before);
}

}  // namespace
