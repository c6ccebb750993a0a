// Search and setting replies as the search page receives them: a burst of datagrams, each read
// into the page's zero-filled buffer (128 bytes for a search reply, 16 for a setting reply, the
// rest of a longer datagram cut off), then checked and kept in the device table.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "settings_utility/discovery/datagrams.h"
#include "settings_utility/discovery/device_table.h"

using namespace rx5::discovery;

namespace {

DeviceTable table;  // static: a 32 KiB table is too big for each run's stack

void receiveSearchReply(const std::vector<std::uint8_t>& datagram) {
    DeviceInfo reply;
    std::copy_n(datagram.begin(), std::min(datagram.size(), kDeviceInfoSize), reply.bytes.begin());
    if (!hasSearchReplyHeader(reply.bytes) || table.isRepeat(reply) || !table.add(reply)) {
        return;
    }
    // What the result list shows of a new device.
    if (reply.ipText().empty() || reply.maskText().empty() || reply.macText().size() != 17) {
        std::abort();
    }
}

void receiveSettingReply(const std::vector<std::uint8_t>& datagram) {
    std::array<std::uint8_t, kSettingReplySize> reply{};
    std::copy_n(datagram.begin(), std::min(datagram.size(), reply.size()), reply.begin());
    if (hasSettingReplyHeader(reply)) {
        [[maybe_unused]] volatile std::uint8_t result = reply[kSettingResultOffset];
    }
}

}  // namespace

// The input is a burst of datagrams, each one byte of length and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    table.clear();
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::vector<std::uint8_t> datagram(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        receiveSearchReply(datagram);
        receiveSettingReply(datagram);
    }
    // The end of the search: the table sorted by address, and each row found by its MAC text.
    table.sortByKey();
    for (int index = 0; index < table.count(); ++index) {
        if (index > 0 && table.at(index - 1).sortKey() < table.at(index).sortKey()) {
            std::abort();
        }
        const auto found = table.findByMacText(table.at(index).macText(), table.count());
        if (!found || table.at(*found).macText() != table.at(index).macText()) {
            std::abort();
        }
    }
    return 0;
}
