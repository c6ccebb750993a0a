/*
 * Pins down the text of the requests sent to the device and the table of slots that tracks running
 * exchanges. The request tests compare whole strings, so a changed space or header order fails
 * them. The table test is one sequence on one table: later steps depend on which slots the earlier
 * ones took, cancelled or freed. A ticket pairs a slot index with the key it was taken under, here
 * a time in seconds.
 */
#include <gtest/gtest.h>

#include "settings_utility/detailed_settings/device_requests.h"
#include "settings_utility/detailed_settings/exchange_table.h"
#include "settings_utility/detailed_settings/messages.h"

namespace rx5::detailed {
namespace {

TEST(DeviceRequests, GetRequestsByteForByte) {
    EXPECT_EQ(probeRequest(),
              "GET /B/vyxparam_c.txt HTTP/1.1\r\nAccept: */*\r\nAccept-Language: ja\r\n"
              "Host: localhost\r\nConnection: Keep-Alive\r\n\r\n");
    EXPECT_EQ(parameterRequest(),
              "GET /B/vyxparamRX5.txt HTTP/1.1\r\nAccept: */*\r\nAccept-Language: ja\r\n"
              "Host: localhost\r\nConnection: Keep-Alive\r\n\r\n");
}

TEST(DeviceRequests, PostRequestsCountTheBodyAlone) {
    EXPECT_EQ(settingsRequest("ID=a&PW=b&ip_addr_self=1.2.3.4"),
              "POST /Setting/NetSet.wcr  HTTP/1.1\r\nContent-Length: 30\r\n"
              "Connection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\n"
              "ID=a&PW=b&ip_addr_self=1.2.3.4\r\n\r\n");
    EXPECT_EQ(restartRequest(restartBody("admin", "")),
              "POST /Setting/EvReboot.wcr  HTTP/1.1\r\nContent-Length: 12\r\n"
              "Connection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\nID=admin&PW=\r\n\r\n");
}

TEST(DeviceRequests, SettingsBodyFromTheSendFile) {
    struct Case {
        const char* name;
        std::string sendFile;
        std::string body;
    };
    // Lines are joined with "&" and keep their percent escapes, so %2b0900 is not encoded a second
    // time. An empty line still brings its separator, while the line end of the last line adds
    // none.
    const Case cases[] = {
        {"lines in file order", "ip_addr_self=1.2.3.4\r\ntime_diff=%2b0900\r\n",
         "ID=a b&PW=p&q&ip_addr_self=1.2.3.4&time_diff=%2b0900"},
        {"an empty line gives an empty segment", "a=1\r\n\r\nb=2\r\n", "ID=a b&PW=p&q&a=1&&b=2"},
        {"a last line without line end", "a=1\r\nb=2", "ID=a b&PW=p&q&a=1&b=2"},
        {"a lone CR cuts its line", "a=1\rjunk\r\nb=2\r\n", "ID=a b&PW=p&q&a=1&b=2"},
        {"LF-only lines", "a=1\nb=2\n", "ID=a b&PW=p&q&a=1&b=2"},
        {"an empty file", "", "ID=a b&PW=p&q"},
    };
    for (const auto& c : cases) {
        // Login ID and password go in as typed, without any encoding.
        EXPECT_EQ(settingsBody("a b", "p&q", c.sendFile), c.body) << c.name;
    }
}

TEST(DeviceRequests, ResultTexts) {
    const std::pair<int, const char*> known[] = {
        {-1, "Network Parameter Error"}, {-2, "Socket Error"},           {-3, "Connection Error"},
        {-4, "Sending Error"},           {-5, "Communication Time-out"}, {-6, "Reception Error"},
        {-7, "Response Error"},          {-10, "Memory Reserve Error"},
    };
    for (const auto& [code, result] : known) {
        EXPECT_EQ(httpErrorText(code), result) << code;
    }
    // Codes in the gaps and outside the range have no text, so the caller needs a fallback;
    // withResultText() puts "Return Value Unknown" there.
    for (int code : {-8, -9, -11, 1}) {
        EXPECT_EQ(httpErrorText(code), std::nullopt) << code;
    }
    EXPECT_EQ(text::withResultText(text::kSettingsPostError, -7),
              "Network Setting - Sending Error(Response Error)");
    EXPECT_EQ(text::withResultText(text::kRestartPostError, -8),
              "Re-Start - Communication Error(Return Value Unknown)");
}

TEST(ExchangeTable, SlotsAreTakenInOrderAndFreedOnlyByTheirOwnKey) {
    ExchangeTable table;
    const auto first = table.take(1000);
    const auto second = table.take(1000);  // the same second: same key, another slot
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->index, 0u);
    EXPECT_EQ(second->index, 1u);
    EXPECT_TRUE(table.isActive(*first));

    // Cancelling ends the activity but not the ownership: the slot stays taken until release()
    // gets its key, so it cannot be handed out again before that.
    table.cancel(*first);
    EXPECT_FALSE(table.isActive(*first));
    EXPECT_TRUE(table.holds(*first));
    EXPECT_TRUE(table.isActive(*second));  // cancelling one leaves its twin running

    table.release({0, 999});  // not its key
    EXPECT_TRUE(table.holds(*first));
    table.release(*first);
    EXPECT_FALSE(table.holds(*first));
    EXPECT_EQ(table.slot(0).state.load(), ExchangeSlot::kFree);
    EXPECT_EQ(table.take(1001)->index, 0u);

    // Slot 0 now has key 1001 and slot 1 still has key 1000, so filling starts at 2 and the next
    // take() finds nothing.
    for (std::size_t i = 2; i < ExchangeTable::kSlotCount; ++i) {
        ASSERT_TRUE(table.take(static_cast<std::int32_t>(2000 + i)));
    }
    EXPECT_FALSE(table.take(3000));

    // Older than 300 seconds: key + 300 < now.
    table.releaseOlderThan(1301, 300);  // frees key 1000 (1300 < 1301), keeps 1001
    EXPECT_FALSE(table.holds(*second));
    EXPECT_EQ(table.slot(0).key.load(), 1001);
    EXPECT_EQ(table.take(3000)->index, 1u);
}

}  // namespace
}  // namespace rx5::detailed
