#pragma once

#include <cstdint>
#include <string_view>

// The hidden port fields of the "Network Initialization" page: their value and the keys that
// show them.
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

}  // namespace rx5::discovery
