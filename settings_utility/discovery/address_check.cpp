#include "settings_utility/discovery/address_check.h"

#include <algorithm>
#include <cstring>

#include "common/address_text.h"

namespace rx5::discovery {
namespace {

// The four decimal numbers of a dotted text. A number too long to matter is held as 256 so that
// it fails the range test like any other number above 255.
std::optional<std::array<std::uint32_t, 4>> readAddressNumbers(std::string_view text) {
    const auto readNumber = [](std::string_view digits, std::size_t& pos) {
        const std::size_t start = pos;
        std::uint32_t value = 0;
        while (pos < digits.size() && digits[pos] >= '0' && digits[pos] <= '9') {
            value = std::min<std::uint32_t>(
                value * 10 + static_cast<std::uint32_t>(digits[pos] - '0'), 256);
            ++pos;
        }
        return pos == start ? std::nullopt : std::optional<std::uint32_t>(value);
    };
    std::size_t pos = 0;
    const auto numbers = readDottedNumbers(text, pos, readNumber);
    if (!numbers || pos != text.size()) {
        return std::nullopt;
    }
    return numbers;
}

std::optional<std::uint32_t> readAddressValue(std::string_view text) {
    const auto numbers = readAddressNumbers(text);
    if (!numbers) {
        return std::nullopt;
    }
    const bool outOfRange =
        std::any_of(numbers->begin(), numbers->end(), [](std::uint32_t n) { return n > 255; });
    const bool allZero =
        std::all_of(numbers->begin(), numbers->end(), [](std::uint32_t n) { return n == 0; });
    if (outOfRange || allZero) {
        return std::nullopt;
    }
    return ((*numbers)[0] << 24) | ((*numbers)[1] << 16) | ((*numbers)[2] << 8) | (*numbers)[3];
}

}  // namespace

bool CheckIpAndMask(std::string_view ipText, std::string_view maskText) {
    const auto ip = readAddressValue(ipText);
    const auto mask = readAddressValue(maskText);
    if (!ip || !mask) {
        return false;
    }
    const std::uint32_t combined = *ip | *mask;
    return combined != 0xFFFFFFFFu && combined != *mask;
}

std::optional<std::string_view> checkSettingEntry(const SettingEntry& entry,
                                                  const DeviceTable& table) {
    const bool allZero =
        std::all_of(entry.ip.begin(), entry.ip.end(), [](auto n) { return n == 0; });
    const bool allOnes =
        std::all_of(entry.ip.begin(), entry.ip.end(), [](auto n) { return n == 255; });
    if (allZero || allOnes) {
        return kIpAddressError;
    }
    if (!CheckIpAndMask(formatIpv4(entry.ip), formatIpv4(entry.mask))) {
        return kAddressSettingError;
    }
    for (int index = 0; index < table.count(); ++index) {
        if (index != table.selectedIndex() &&
            std::equal(entry.ip.begin(), entry.ip.end(), table.at(index).ip().begin())) {
            return kSameIpExists;
        }
    }
    return std::nullopt;
}

DeviceInfo withSettingEntry(DeviceInfo record, const SettingEntry& entry) {
    std::copy(entry.ip.begin(), entry.ip.end(), record.bytes.begin() + DeviceInfo::kIpOffset);
    std::copy(entry.mask.begin(), entry.mask.end(), record.bytes.begin() + DeviceInfo::kMaskOffset);
    return record;
}

}  // namespace rx5::discovery
