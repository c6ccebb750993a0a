#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/rx5_device.h"

namespace devsim {

// Ways a device's settings pages misbehave. Each switch acts on every request read after it
// was set.
struct SettingsFaults {
    bool probeServed = false;            // /B/vyxparam_c.txt is served at all times, as by a
                                         // device that never finishes its last change
    bool fileWrongLogin = false;         // the parameter file names another password than the
                                         // one the device takes
    bool fileWithoutIpAddrSelf = false;  // the parameter file lacks its ip_addr_self line
    bool fileNotFound = false;           // GET /B/vyxparamRX5.txt is answered 404
    bool postNotFound = false;           // both POSTs are answered 404 and change nothing
    bool postWrongLogin = false;         // both POSTs refuse whatever login they carry (401)
    // How long a settings POST keeps /B/vyxparam_c.txt served; a restart ends it sooner.
    std::chrono::milliseconds processingTime{5000};
};

// The body of a settings POST as the device reads it: "ID=..&PW=..&key=value&...", split at
// each "&"; the login as it came, each value with its %xx decoded and then "&nbsp" read as a
// space.
struct SettingsPost {
    std::string loginId;
    std::string password;
    std::vector<Parameter> values;  // in body order, unknown keys and empty pieces included
};
SettingsPost readSettingsPost(std::string_view body);

// A time difference as the device keeps it: "+0900" and "%2b0900" become "+09:00", "0000"
// becomes "00:00".
std::string deviceTimeDiff(std::string_view value);

// The detailed settings pages of a device: GET /B/vyxparamRX5.txt (the parameter file),
// GET /B/vyxparam_c.txt (served only while a change is being processed), POST
// /Setting/NetSet.wcr (checks the login, keeps the values for the next restart) and POST
// /Setting/EvReboot.wcr (checks the login, restarts). One side serves every device of a fleet.
class SettingsSide final {
public:
    explicit SettingsSide(SettingsFaults faults = {});

    // Thread-safe: takes effect from the next request.
    void setFaults(const SettingsFaults& faults);
    // Installs the pages on one device: use it as a side of FleetOptions::sides. The routes
    // share this side's state; they keep it alive on their own.
    void install(Rx5Device& device) const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace devsim
