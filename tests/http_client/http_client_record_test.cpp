#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "devsim/http_device.h"
#include "exchange_call.h"

namespace {

// The exchange record of a thread is the only allocation this large that a call makes before
// its exchange; a thread that sets the flag sees every such allocation fail.
constexpr std::size_t kRecordSizedAllocation = 20000;
thread_local bool t_refuseRecordSizedAllocations = false;

}  // namespace

// Replaced for the whole process, the library included.
void* operator new(std::size_t size) {
    if (t_refuseRecordSizedAllocations && size >= kRecordSizedAllocation) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using rx5::test::callHttp;
using rx5::test::CallOutcome;

TEST(HttpClientRecordTest, RecordThatCannotBeCreatedGivesMinus8AndALaterCallCreatesIt) {
    devsim::HttpDevice device;
    ASSERT_TRUE(device.listening()) << device.errorText();
    const std::string request = rx5::test::getRequest("/");
    CallOutcome refused;
    CallOutcome later;
    // A fresh thread has no record yet.
    std::thread caller([&] {
        t_refuseRecordSizedAllocations = true;
        refused = callHttp("127.0.0.1", device.port(), request, 5);
        t_refuseRecordSizedAllocations = false;
        later = callHttp("127.0.0.1", device.port(), request, 5);
    });
    caller.join();

    EXPECT_EQ(refused.result, vyx_http::kMemoryError);
    EXPECT_EQ(refused.responseLength, rx5::test::kUntouchedLength);
    EXPECT_TRUE(refused.bufferUnwritten);
    EXPECT_TRUE(device.requests().size() == 1U);
    EXPECT_EQ(later.result, vyx_http::kOk);
}

}  // namespace
