#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/ftp_device.h"
#include "devsim/http_device.h"
#include "devsim/io_loop.h"
#include "devsim/udp_device.h"

namespace devsim {

// The keys of an RX-5's parameter file, in the order the device lists them.
inline constexpr std::array<std::string_view, 26> kParameterKeys{
    "ip_addr_self",     "ip_net_mask",      "gateway_addr",     "login_id",
    "login_passwd",     "dns_enable",       "dns_server1_addr", "dns_server2_addr",
    "wlan_enable",      "wlan_group_id",    "wlan_wep_key",     "wlan_wep_hex",
    "http_port",        "ftp_port",         "dtp_port",         "smtp_server_name",
    "pop3_enable",      "pop3_server_name", "pop3_user_id",     "pop3_passwd",
    "pop3_port",        "ip_block_enable",  "ipb_client1_addr", "ipb_client2_addr",
    "ipb_client3_addr", "time_diff",
};

// One line of the parameter file: "key=value".
struct Parameter {
    std::string key;
    std::string value;
    bool operator==(const Parameter&) const = default;
};

// Everything one simulated RX-5 keeps. The parameter file is the device's configuration: when
// the device comes back from a restart, what the search sees (address, mask, login) follows it.
struct Rx5State {
    SimulatedDevice identity;
    std::vector<Parameter> parameters;  // the parameter file, in the device's order
    // Values a setting took; they become the parameter file at the next restart.
    std::optional<std::vector<Parameter>> pending;
    // Values the system commands keep, by name ("svr_ftp_port", "user9").
    std::map<std::string, std::string> system{{"svr_ftp_port", "0"}, {"user9", "RX5M"}};
};

// The parameter file of a device as it leaves the factory, with the identity's address, mask
// and login.
std::vector<Parameter> defaultParameters(const SimulatedDevice& identity);

// The value of `key` in `parameters`; empty when the key is not there.
std::string parameterValue(const std::vector<Parameter>& parameters, std::string_view key);

class Rx5Fleet;

// One simulated RX-5 of a fleet: its state, its HTTP and FTP servers and its restart. They run
// on the fleet's loop. Thread-safe; route handlers of its HTTP side may use every member.
class Rx5Device final {
public:
    // Made by the fleet only.
    Rx5Device(Rx5Fleet& fleet, IoLoop& loop, Rx5State state, HttpDeviceOptions http);
    Rx5Device(const Rx5Device&) = delete;
    Rx5Device& operator=(const Rx5Device&) = delete;

    Rx5State state() const;
    // Runs `change` on the state with the device's lock held and returns what it returns.
    template <typename Change>
    auto update(Change&& change) {
        const std::lock_guard lock(m_mutex);
        return change(m_state);
    }
    bool away() const;

    // The HTTP server: its routes, fault switches and the record of requests and replies. It
    // listens on the device's address while that lies in 127.0.0.0/8 and the device is not away.
    HttpDevice& http() { return m_http; }

    // The FTP server, up from startFtp() until stopFtp() or the next startFtp(); the system
    // commands switch it on and off (see SystemSide). Once either returns, the server before
    // refuses a connect; its sessions are cut soon after.
    void startFtp(FtpDeviceOptions options);
    void stopFtp();

    // Returns at once: the device goes away (connections refused, searches unanswered) for the
    // fleet's restart time; then a pending setting becomes its parameter file, the restart hooks
    // run, and it comes back at the address its parameter file names. A reply already under way
    // still goes out. A restart while away changes nothing.
    void restart();
    // Adds a hook that runs, in the order added, each time the device comes back from a restart
    // (on the fleet's loop, without the device's lock), for sides that change with a restart.
    void onRestart(std::function<void(Rx5Device&)> hook);

private:
    friend class Rx5Fleet;
    std::vector<std::function<void(Rx5Device&)>> restartHooks() const;

    Rx5Fleet& m_fleet;
    IoLoop& m_loop;
    mutable std::mutex m_mutex;  // guards m_state and m_hooks
    Rx5State m_state;
    std::vector<std::function<void(Rx5Device&)>> m_hooks;
    HttpDevice m_http;
    std::mutex m_ftpMutex;  // guards m_ftp
    std::unique_ptr<FtpDevice> m_ftp;
};

}  // namespace devsim
