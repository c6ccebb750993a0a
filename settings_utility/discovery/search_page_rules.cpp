/*
 * Works out values for a page without touching its widgets: ports, key states, address rows and
 * pixel positions. systemAdapters collects addresses in the form that adapterListRows turns into
 * table rows. Only PortFieldKeys keeps state between calls.
 */
#include "settings_utility/discovery/search_page_rules.h"

#include <QNetworkInterface>

#include <algorithm>

namespace rx5::discovery {

std::uint16_t portFromFieldText(std::string_view text) {
    std::uint32_t value = 0;
    // Reading stops at the first character that is no digit, so "62a1" gives 62.
    for (const char c : text.substr(0, 7)) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // "70000" is above 65535 and comes out as 4464.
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
    // Key::Other changes no flag, yet its key-down also returns true while the three are held.
    return m_control && m_y && m_n;
}

void PortFieldKeys::keyUp(Key key) {
    if (bool* held = flagOf(key)) {
        *held = false;
    }
}

std::vector<std::array<std::string, 2>> adapterListRows(
    const std::vector<AdapterAddresses>& adapters) {
    std::vector<std::array<std::string, 2>> rows;
    for (std::size_t k = 0; k < adapters.size(); ++k) {
        std::vector<AdapterAddresses::Entry> entries = adapters[k].entries;
        if (entries.empty()) {
            // The placeholder gives an adapter without addresses a row of its own.
            entries.push_back({"0.0.0.0", "0.0.0.0"});
        }
        for (const auto& entry : entries) {
            // With a1 and a2 on adapter 0 and b1 on adapter 1, the rows grow from a1 to a2, a1 and
            // then to a2, b1, a1.
            const std::size_t at = std::min(k, rows.size());
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), {entry.ip, entry.mask});
        }
    }
    return rows;
}

std::vector<AdapterAddresses> systemAdapters() {
    std::vector<AdapterAddresses> adapters;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        AdapterAddresses adapter;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                adapter.entries.push_back({entry.ip().toString().toStdString(),
                                           entry.netmask().toString().toStdString()});
            }
        }
        // Added even when no IPv4 entry was found, so the adapter still counts in the numbering.
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

PixelPoint searchingWindowPosition(const PixelRect& sheet) {
    // A sheet from 100 to 700 across gives 100 + 300 - 100 = 300.
    return {sheet.left + (sheet.right - sheet.left) / 2 - 100,
            sheet.top + (sheet.bottom - sheet.top) / 2 - 80};
}

int pagePictureLeft(int adapterListRight, int dotsPerInchX) {
    // Multiplying first keeps the fraction: 120 dpi gives 1560 / 96 = 16, where 13 / 96 alone
    // would be 0.
    return adapterListRight + dotsPerInchX * 13 / 96;
}

}  // namespace rx5::discovery
