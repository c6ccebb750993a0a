/*
 * Builds the simulated devices on one loop and keeps their parts in step: the state, the copy the
 * UDP side answers from, and the HTTP server. A restart stops the HTTP server, marks the device
 * away, waits, applies the pending parameters, runs the hooks and then makes the device reachable
 * again. Address changes that arrive over UDP take a shorter path through settingApplied(). Both
 * paths run on one strand, so their steps never overlap whatever thread they are on.
 */
#include "devsim/rx5_fleet.h"

#include <algorithm>
#include <utility>

#include <asio.hpp>

#include "devsim/devsim_options.h"

namespace devsim {

namespace {

bool isLoopback(const std::array<std::uint8_t, 4>& address) {
    return address[0] == 127;
}

// What the search sees follows the parameter file; a value the device cannot read as an
// address leaves the old one.
void followParameters(Rx5State& state) {
    auto& identity = state.identity;
    if (const auto ip = parseIpv4(parameterValue(state.parameters, "ip_addr_self"))) {
        identity.ip = *ip;
    }
    if (const auto mask = parseIpv4(parameterValue(state.parameters, "ip_net_mask"))) {
        identity.mask = *mask;
    }
    // Unlike the addresses, the login is taken as it stands, so an empty value in the file becomes
    // an empty login.
    identity.loginId = parameterValue(state.parameters, "login_id");
    identity.password = parameterValue(state.parameters, "login_passwd");
}

// Changes a key that is already listed and ignores any other, so the file keeps its set of keys
// and their order.
void setParameter(std::vector<Parameter>& parameters, std::string_view key, std::string value) {
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const Parameter& p) { return p.key == key; });
    if (found != parameters.end()) {
        found->value = std::move(value);
    }
}

}  // namespace

struct Rx5Fleet::Strand {
    asio::strand<asio::io_context::executor_type> executor;
};

Rx5Fleet::Rx5Fleet(FleetOptions options)
    : m_options(std::move(options)),
      m_strand(std::make_unique<Strand>(asio::make_strand(m_loop.context()))) {
    const bool serveHttp = m_options.httpPort.has_value();
    std::uint16_t port = m_options.httpPort.value_or(0);
    for (const auto& identity : m_options.udp.devices) {
        Rx5State state;
        state.identity = identity;
        state.parameters = defaultParameters(identity);
        HttpDeviceOptions http;
        http.listenAddress = ipText(identity.ip);
        http.listenPort = port;
        http.faults = m_options.httpFaults;
        http.listenNow = serveHttp && isLoopback(identity.ip);
        if (m_options.onHttpRequest) {
            http.onRequest = [onRequest = m_options.onHttpRequest, address = http.listenAddress](
                                 const HttpRequest& request) { onRequest(address, request); };
        }
        auto& device = *m_devices.emplace_back(
            std::make_unique<Rx5Device>(*this, m_loop, std::move(state), http));
        if (http.listenNow) {
            if (!device.http().listening()) {
                m_error = device.http().errorText();
            }
            // A free port picked for the first device is the port of every device.
            port = device.http().port();
        }
        // Sides run in list order, so restart hooks they register are later called in that same
        // order.
        for (const auto& side : m_options.sides) {
            side(device);
        }
    }
    // 0 stands for HTTP being off, and placeHttp() then never starts a server.
    m_httpPort = serveHttp ? port : 0;

    auto udpOptions = m_options.udp;
    udpOptions.onSettingApplied = [this](const SimulatedDevice& identity) {
        // The callback comes on some thread of the loop; posting moves the work to the strand,
        // where it waits its turn with the restarts. The identity is copied because the reference
        // need not outlive the call.
        asio::post(m_strand->executor, [this, identity] { settingApplied(identity); });
    };
    m_udp = std::make_unique<UdpDevice>(m_loop, std::move(udpOptions));
    if (m_error.empty() && !m_udp->listening()) {
        m_error = m_udp->errorText();
    }
}

Rx5Fleet::~Rx5Fleet() {
    // Every handler uses the members: none runs from here on.
    m_loop.stop();
}

void Rx5Fleet::restart(Rx5Device& device) {
    // Only queues the restart and returns, so a route can call this and still build its reply. A
    // second request while the device is away is dropped below.
    asio::post(m_strand->executor, [this, &device] {
        // Restarts run one at a time on the strand, so nothing comes between look and mark.
        if (device.away()) {
            return;
        }
        // Connections are refused before anyone can see the device away.
        device.http().stopListening();
        device.update([](Rx5State& state) { state.identity.away = true; });
        // The UDP side answers from its own copy of the identity, so the away mark has to be
        // passed on to it.
        m_udp->updateDevice(device.state().identity);
        if (m_options.neverBackAfterRestart) {
            return;
        }
        // The handler holds the timer through the shared_ptr; without that the timer would be
        // destroyed at the end of this block and its wait cancelled.
        auto timer = std::make_shared<asio::steady_timer>(m_loop.context(), m_options.restartTime);
        timer->async_wait(asio::bind_executor(m_strand->executor,
                                              [this, &device, timer](const std::error_code& ec) {
                                                  if (!ec) {
                                                      comeBack(device);
                                                  }
                                              }));
    });
}

void Rx5Fleet::comeBack(Rx5Device& device) {
    device.update([](Rx5State& state) {
        // Posted settings take effect here and not earlier. With nothing pending the parameters
        // stay, but the identity is still read from them again.
        if (state.pending) {
            state.parameters = std::move(*state.pending);
            state.pending.reset();
        }
        followParameters(state);
    });
    // The hooks run after the new address and login are in place and while the device still counts
    // as away, so what they set up is ready before a search can find it.
    for (const auto& hook : device.restartHooks()) {
        hook(device);
    }
    device.update([](Rx5State& state) { state.identity.away = false; });
    m_udp->updateDevice(device.state().identity);
    // Last, because placeHttp() starts no server for a device that is marked away.
    placeHttp(device);
}

// The device is found by its MAC, as its address is what changes. The parameter list gets the new
// address too; otherwise followParameters() would bring the old one back at the next restart.
void Rx5Fleet::settingApplied(const SimulatedDevice& identity) {
    for (const auto& device : m_devices) {
        const bool moved = device->update([&](Rx5State& state) {
            if (state.identity.mac != identity.mac) {
                return false;
            }
            state.identity.ip = identity.ip;
            state.identity.mask = identity.mask;
            state.identity.deviceData = identity.deviceData;
            setParameter(state.parameters, "ip_addr_self", ipText(identity.ip));
            setParameter(state.parameters, "ip_net_mask", ipText(identity.mask));
            return true;
        });
        // Done after update() has returned, since placeHttp() reads the state itself.
        if (moved) {
            placeHttp(*device);
        }
    }
}

void Rx5Fleet::placeHttp(Rx5Device& device) {
    const auto state = device.state();
    if (m_httpPort != 0 && !state.identity.away && isLoopback(state.identity.ip)) {
        device.http().listenAgain(ipText(state.identity.ip), m_httpPort);
    } else {
        device.http().stopListening();
    }
}

}  // namespace devsim
