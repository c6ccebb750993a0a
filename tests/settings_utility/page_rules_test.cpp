/*
 * Checks the small rules behind the search page without opening a window. Each test calls one rule
 * from the discovery headers with fixed input and compares the result, so a failure points
 * straight at the rule.
 */
#include <gtest/gtest.h>

#include "settings_utility/discovery/network_adapters.h"
#include "settings_utility/discovery/page_geometry.h"
#include "settings_utility/discovery/port_fields.h"

namespace {

using namespace rx5::discovery;

TEST(PortField, TakesTheLow16BitsOfAtMostSevenCharacters) {
    struct Case {
        const char* text;
        std::uint16_t port;
    };
    // 1234567 is 18 * 65536 + 54919, so the high part drops out. The eighth character of 12345678
    // is cut off first, which gives the same port.
    const Case cases[] = {
        {"62102", 62102},   {"", 0},      {"0", 0},           {"65535", 65535},
        {"65536", 0},       {"65537", 1}, {"1234567", 54919}, {"12345678", 54919},
        {"0062017", 62017},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portFromFieldText(c.text), c.port) << c.text;
    }
}

TEST(PortFieldKeys, EveryKeyDownWithAllThreeHeldToggles) {
    using Key = PortFieldKeys::Key;
    PortFieldKeys keys;
    EXPECT_FALSE(keys.keyDown(Key::Control));
    EXPECT_FALSE(keys.keyDown(Key::Y));
    EXPECT_TRUE(keys.keyDown(Key::N));
    EXPECT_TRUE(keys.keyDown(Key::N));  // auto-repeat toggles again
    EXPECT_TRUE(keys.keyDown(Key::Other));
    keys.keyUp(Key::Y);
    EXPECT_FALSE(keys.keyDown(Key::N));
    EXPECT_TRUE(keys.keyDown(Key::Y));
}

TEST(AdapterList, EachAdaptersEntriesGoInAtItsNumber) {
    const std::vector<AdapterAddresses> adapters = {
        {{{"192.168.1.10", "255.255.255.0"}, {"192.168.1.11", "255.255.255.0"}}},
        {{}},
        {{{"10.0.0.5", "255.0.0.0"}}},
    };
    // Adapter 0 puts .10 and then .11 at row 0, adapter 1 goes in at row 1 and adapter 2 at row 2,
    // so .10 is pushed down to the end.
    const std::vector<std::array<std::string, 2>> expected = {
        {"192.168.1.11", "255.255.255.0"},  // the second address stands above the first
        {"0.0.0.0", "0.0.0.0"},             // adapter 1 has no address
        {"10.0.0.5", "255.0.0.0"},
        {"192.168.1.10", "255.255.255.0"},
    };
    EXPECT_EQ(adapterListRows(adapters), expected);
    EXPECT_TRUE(adapterListRows({}).empty());
}

TEST(PagePlacement, SearchingWindowAndPictureFollowTheirFormulas) {
    // The last two numbers are right and bottom edges: 100 + 501 / 2 - 100 = 250 and 50 + 401 / 2
    // - 80 = 170.
    EXPECT_EQ(searchingWindowPosition({100, 50, 601, 451}), (PixelPoint{250, 170}));
    EXPECT_EQ(searchingWindowPosition({0, 0, 0, 0}), (PixelPoint{-100, -80}));
    EXPECT_EQ(pagePictureLeft(200, 96), 213);
    EXPECT_EQ(pagePictureLeft(200, 120), 216);  // 16.25 cut to 16
    EXPECT_EQ(pagePictureLeft(200, 144), 219);  // 19.5 cut to 19
}

}  // namespace
