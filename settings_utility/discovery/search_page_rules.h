#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rules of the "Network Initialization" page that do not depend on widgets.
namespace rx5::discovery {

// A port field's value: the decimal value of at most its first 7 characters (0 when empty),
// cut to its low 16 bits.
std::uint16_t portFromFieldText(std::string_view text);

// The hidden port fields are toggled by Ctrl+Y+N: every key-down (auto-repeat included) that
// finds all three keys held toggles them.
class PortFieldKeys final {
public:
    enum class Key { Control, Y, N, Other };
    // True when this key-down toggles the port fields.
    bool keyDown(Key key);
    void keyUp(Key key);

private:
    bool* flagOf(Key key);

    bool m_control = false;
    bool m_y = false;
    bool m_n = false;
};

// One network adapter of the PC with its IPv4 addresses and masks, in the system's order.
struct AdapterAddresses {
    struct Entry {
        std::string ip;
        std::string mask;
    };
    std::vector<Entry> entries;  // an adapter without an address shows 0.0.0.0 / 0.0.0.0
};

// The rows of the adapter list: every entry of adapter number k is inserted at row k, so the
// second address of an adapter stands above its first.
std::vector<std::array<std::string, 2>> adapterListRows(
    const std::vector<AdapterAddresses>& adapters);

// The adapters of this PC with their IPv4 entries, loopback left out.
std::vector<AdapterAddresses> systemAdapters();

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Where the Searching window goes: centred on the property sheet, less 100 and 80 pixels.
PixelPoint searchingWindowPosition(const PixelRect& sheet);

// Left edge of the page picture: the adapter list's right edge plus 13/96 of the horizontal
// resolution in dots per inch, as a whole number of pixels.
int pagePictureLeft(int adapterListRight, int dotsPerInchX);

}  // namespace rx5::discovery
