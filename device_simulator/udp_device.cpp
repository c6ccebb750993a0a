#include "devsim/udp_device.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include <asio.hpp>

#include "devsim/io_loop.h"
#include "udp_wire.h"

namespace devsim {

namespace {

using asio::ip::udp;

// Largest UDP payload; whatever arrives is read whole and judged by its own length.
constexpr std::size_t kReceiveBufferSize = 65536;

// makeDevices: hosts .1 to .250 of each 10.0.x.0 block, so no address ends in 0 or 255 (the
// search page's base-255 sort key would make 10.0.0.255 and 10.0.1.0 equal).
constexpr std::size_t kHostsPerBlock = 250;
constexpr std::size_t kWideMaskEvery = 7;

// Whether the request numbered `step` (counted from 0, shifted by the device's place) is lost
// when `percent` of them are: the running share of lost requests steps up exactly there.
bool requestLost(std::size_t step, int percent) {
    const auto share = static_cast<std::size_t>(std::clamp(percent, 0, 100));
    return (step + 1) * share / 100 > step * share / 100;
}

}  // namespace

struct UdpDevice::Impl {
    Impl(IoLoop& loop, UdpDeviceOptions options)
        : m_devices(std::move(options.devices)),
          m_faults(options.faults),
          m_onSettingApplied(std::move(options.onSettingApplied)),
          m_socket(loop.context()) {
        std::error_code ec;
        const auto address = asio::ip::make_address(options.listenAddress, ec);
        if (ec) {
            m_error = "invalid listen address \"" + options.listenAddress + "\": " + ec.message();
            return;
        }
        const udp::endpoint local(address, options.listenPort);
        // No SO_REUSEADDR: a port held by another program must fail to bind, as on a device.
        m_socket.open(local.protocol(), ec);
        if (!ec) {
            m_socket.bind(local, ec);
        }
        if (!ec) {
            m_port = m_socket.local_endpoint(ec).port();
        }
        if (ec) {
            m_error = "cannot bind udp " + options.listenAddress + ":" +
                      std::to_string(options.listenPort) + ": " + ec.message();
            m_socket.close(ec);
            m_port = 0;
            return;
        }
        startReceive();
    }

    void startReceive() {
        m_socket.async_receive_from(asio::buffer(m_buffer), m_sender,
                                    [this](const std::error_code& ec, std::size_t size) {
                                        if (ec == asio::error::operation_aborted) {
                                            return;
                                        }
                                        if (!ec) {
                                            handleDatagram(std::span(m_buffer.data(), size));
                                        }
                                        startReceive();
                                    });
    }

    void handleDatagram(wire::Bytes datagram) {
        if (wire::isSearchRequest(datagram)) {
            handleSearch();
        } else if (wire::isSettingDatagram(datagram)) {
            handleSetting(datagram);
        }
        // Anything else (including other devices' replies) is not this device's business.
    }

    void handleSearch() {
        const std::size_t request = m_searchRequests.fetch_add(1, std::memory_order_relaxed);
        UdpFaults burstFaults;
        std::vector<std::vector<std::uint8_t>> replies;
        {
            const std::lock_guard lock(m_mutex);
            burstFaults = m_faults;
            if (burstFaults.silent) {
                return;
            }
            replies.reserve(m_devices.size());
            for (std::size_t i = 0; i < m_devices.size(); ++i) {
                if (!m_devices[i].away &&
                    !requestLost(request + i, burstFaults.dropRequestsPercent)) {
                    replies.push_back(wire::searchReply(m_devices[i], burstFaults));
                }
            }
        }
        // One burst, back to back, as a segment full of devices answers at once.
        if (burstFaults.emptyDatagram) {
            send({});
        }
        for (const auto& reply : replies) {
            send(reply);
            if (burstFaults.duplicateReplies) {
                send(reply);
            }
        }
    }

    void handleSetting(wire::Bytes datagram) {
        std::uint8_t result = wire::kResultDone;
        std::optional<SimulatedDevice> applied;
        {
            const std::lock_guard lock(m_mutex);
            m_settings.emplace_back(datagram.begin(), datagram.end());
            const auto request = wire::parseSetting(datagram);
            // A silent device neither answers nor changes: it is as if it never heard.
            if (!request || m_faults.silent) {
                return;
            }
            const auto device =
                std::find_if(m_devices.begin(), m_devices.end(),
                             [&](const SimulatedDevice& d) { return d.mac == request->mac; });
            if (device == m_devices.end() || device->away) {
                return;  // addressed to another device on the segment, or to one restarting
            }
            if (m_faults.busy) {
                result = wire::kResultBusy;
            } else if (request->loginId != device->loginId ||
                       request->password != device->password) {
                result = wire::kResultWrongLogin;
            } else {
                device->ip = request->ip;
                device->mask = request->mask;
                device->deviceData = request->deviceData;
                applied = *device;
            }
        }
        send(wire::settingReply(result));
        if (applied && m_onSettingApplied) {
            m_onSettingApplied(*applied);
        }
    }

    // Synchronous send from the loop: a reply burst leaves as fast as the socket takes it.
    // A failed send is a lost datagram, as on a real segment.
    void send(std::span<const std::uint8_t> datagram) {
        std::error_code ec;
        m_socket.send_to(asio::buffer(datagram.data(), datagram.size()), m_sender, 0, ec);
    }

    mutable std::mutex m_mutex;  // guards m_devices, m_faults and m_settings
    std::vector<SimulatedDevice> m_devices;
    UdpFaults m_faults;
    std::vector<std::vector<std::uint8_t>> m_settings;
    const std::function<void(const SimulatedDevice&)> m_onSettingApplied;

    std::atomic<std::size_t> m_searchRequests{0};

    udp::socket m_socket;
    std::uint16_t m_port = 0;  // set in the constructor, then constant
    std::string m_error;       // set in the constructor, then constant

    // Used by the receive handler only; one receive is under way at a time.
    std::array<std::uint8_t, kReceiveBufferSize> m_buffer{};
    udp::endpoint m_sender;
};

UdpDevice::UdpDevice(UdpDeviceOptions options)
    : m_ownLoop(std::make_unique<IoLoop>()),
      m_impl(std::make_unique<Impl>(*m_ownLoop, std::move(options))) {}

UdpDevice::UdpDevice(IoLoop& loop, UdpDeviceOptions options)
    : m_impl(std::make_unique<Impl>(loop, std::move(options))) {}

UdpDevice::~UdpDevice() {
    if (m_ownLoop) {
        m_ownLoop->stop();
    }
}

std::uint16_t UdpDevice::port() const {
    return m_impl->m_port;
}

bool UdpDevice::listening() const {
    return m_impl->m_error.empty();
}

std::string UdpDevice::errorText() const {
    return m_impl->m_error;
}

void UdpDevice::setFaults(const UdpFaults& faults) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_faults = faults;
}

std::vector<SimulatedDevice> UdpDevice::devices() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_devices;
}

void UdpDevice::updateDevice(const SimulatedDevice& device) {
    const std::lock_guard lock(m_impl->m_mutex);
    auto& devices = m_impl->m_devices;
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const SimulatedDevice& d) { return d.mac == device.mac; });
    if (found != devices.end()) {
        *found = device;
    }
}

std::vector<std::vector<std::uint8_t>> UdpDevice::receivedSettings() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_settings;
}

std::size_t UdpDevice::searchRequestsReceived() const {
    return m_impl->m_searchRequests.load(std::memory_order_relaxed);
}

std::vector<SimulatedDevice> makeDevices(std::size_t count) {
    std::vector<SimulatedDevice> devices(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto& device = devices[i];
        const std::size_t serial = i + 1;
        device.mac = {0x00,
                      0x80,
                      0x92,
                      static_cast<std::uint8_t>(serial >> 16),
                      static_cast<std::uint8_t>(serial >> 8),
                      static_cast<std::uint8_t>(serial)};
        const std::size_t block = i / kHostsPerBlock;
        device.ip = {10, static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block),
                     static_cast<std::uint8_t>(i % kHostsPerBlock + 1)};
        if (i % kWideMaskEvery == kWideMaskEvery - 1) {
            device.mask = {255, 255, 0, 0};
        } else {
            device.mask = {255, 255, 255, 0};
        }
        // The index in the first two bytes keeps every block distinct; the rest looks lived-in.
        device.deviceData[0] = static_cast<std::uint8_t>(i >> 8);
        device.deviceData[1] = static_cast<std::uint8_t>(i);
        for (std::size_t k = 2; k < device.deviceData.size(); ++k) {
            device.deviceData[k] = static_cast<std::uint8_t>(i * 131 + k * 29 + 7);
        }
    }
    return devices;
}

}  // namespace devsim
