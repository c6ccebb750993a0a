/*
 * Holds the state of one device behind a mutex, together with its HTTP server and an FTP server
 * that comes and goes. Readers get copies of the state, so what they hold may be out of date but
 * is never half changed. A restart is handed to the fleet, which later fetches the registered
 * hooks and runs them. The FTP server has a mutex of its own, apart from that of the state.
 */
#include "devsim/rx5_device.h"

#include <algorithm>
#include <utility>

#include "devsim/devsim_options.h"
#include "devsim/rx5_fleet.h"

namespace devsim {

std::vector<Parameter> defaultParameters(const SimulatedDevice& identity) {
    const std::map<std::string_view, std::string> values{
        {"ip_addr_self", ipText(identity.ip)},
        {"ip_net_mask", ipText(identity.mask)},
        {"login_id", identity.loginId},
        {"login_passwd", identity.password},
        {"dns_enable", "off"},
        {"wlan_enable", "off"},
        {"wlan_wep_hex", "off"},
        {"http_port", "80"},
        {"ftp_port", "21"},
        {"dtp_port", "20"},
        {"pop3_enable", "off"},
        {"pop3_port", "110"},
        {"ip_block_enable", "off"},
        {"time_diff", "+09:00"},
    };
    std::vector<Parameter> parameters;
    parameters.reserve(kParameterKeys.size());
    for (const auto key : kParameterKeys) {
        // The list gets one entry per key, in the order of kParameterKeys. A key without a default
        // above is still listed, with an empty value, so that a later change finds it.
        const auto value = values.find(key);
        parameters.push_back({std::string(key), value == values.end() ? "" : value->second});
    }
    return parameters;
}

// A missing key and a key with an empty value look the same to the caller: both give an empty
// string.
std::string parameterValue(const std::vector<Parameter>& parameters, std::string_view key) {
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const Parameter& p) { return p.key == key; });
    return found == parameters.end() ? std::string() : found->value;
}

Rx5Device::Rx5Device(Rx5Fleet& fleet, IoLoop& loop, Rx5State state, HttpDeviceOptions http)
    : m_fleet(fleet), m_loop(loop), m_state(std::move(state)), m_http(loop, std::move(http)) {}

Rx5State Rx5Device::state() const {
    const std::lock_guard lock(m_mutex);
    return m_state;
}

bool Rx5Device::away() const {
    const std::lock_guard lock(m_mutex);
    return m_state.identity.away;
}

void Rx5Device::restart() {
    m_fleet.restart(*this);
}

void Rx5Device::startFtp(FtpDeviceOptions options) {
    const std::lock_guard lock(m_ftpMutex);
    m_ftp.reset();  // first: the new server listens on the port of the old one
    m_ftp = std::make_unique<FtpDevice>(m_loop, std::move(options));
}

void Rx5Device::stopFtp() {
    const std::lock_guard lock(m_ftpMutex);
    m_ftp.reset();
}

void Rx5Device::onRestart(std::function<void(Rx5Device&)> hook) {
    const std::lock_guard lock(m_mutex);
    m_hooks.push_back(std::move(hook));
}

// Returns a copy so that the hooks run without m_mutex held: a hook may call state(), which takes
// that mutex itself.
std::vector<std::function<void(Rx5Device&)>> Rx5Device::restartHooks() const {
    const std::lock_guard lock(m_mutex);
    return m_hooks;
}

}  // namespace devsim
