/*
 * Reads a port number from typed text and remembers which of three keys are held. Press and
 * release both go through flagOf, so a key always sets and clears the same flag.
 */
#include "settings_utility/discovery/port_fields.h"

namespace rx5::discovery {

std::uint16_t portFromFieldText(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text.substr(0, 7)) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // Seven digits fit in 32 bits; larger values wrap here, so "65537" gives 1.
    return static_cast<std::uint16_t>(value & 0xFFFFu);
}

bool* PortFieldKeys::flagOf(Key key) {
    switch (key) {
        case Key::Control:
            return &m_control;
        case Key::Y:
            return &m_y;
        case Key::N:
            return &m_n;
        case Key::Other:
            break;
    }
    return nullptr;
}

bool PortFieldKeys::keyDown(Key key) {
    if (bool* held = flagOf(key)) {
        *held = true;
    }
    return m_control && m_y && m_n;
}

void PortFieldKeys::keyUp(Key key) {
    if (bool* held = flagOf(key)) {
        *held = false;
    }
}

}  // namespace rx5::discovery
