#include <chrono>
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

TEST(HttpClientThreadsTest, TwoThreadsWithDifferentDevicesGetTheirOwnResponses) {
    // Slow pieces keep both exchanges in flight at the same time.
    devsim::HttpDeviceOptions slow;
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
    std::thread firstThread(run, std::cref(first), std::ref(firstOutcomes));
    std::thread secondThread(run, std::cref(second), std::ref(secondOutcomes));
    firstThread.join();
    secondThread.join();

    const auto firstReplies = first.replies();
    const auto secondReplies = second.replies();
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
        const std::string ownBody = ": /thread/" + std::to_string(index) + "\n";
        for (const auto& outcome : outcomes[index]) {
            EXPECT_EQ(outcome.result, vyx_http::kOk);
            EXPECT_TRUE(outcome.response.ends_with(ownBody)) << outcome.response;
        }
    }
}

}  // namespace
