#include "settings_utility/discovery/device_info.h"

#include "common/address_text.h"

namespace rx5::discovery {

std::string DeviceInfo::ipText() const {
    return formatIpv4(ip());
}

std::string DeviceInfo::maskText() const {
    return formatIpv4(mask());
}

std::string DeviceInfo::macText() const {
    return formatMac(mac());
}

double DeviceInfo::sortKey() const {
    // Weights of base 255, not 256, as the device list has always been ordered: 10.0.0.255 and
    // 10.0.1.0 share a key and keep their arrival order.
    const auto address = ip();
    return static_cast<double>(address[0]) * 16581375.0 +
           static_cast<double>(address[1]) * 65025.0 + static_cast<double>(address[2]) * 255.0 +
           static_cast<double>(address[3]);
}

}  // namespace rx5::discovery
