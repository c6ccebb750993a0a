#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devsim/ftp_device.h"
#include "devsim/rx5_device.h"

namespace devsim {

// Ways a misbehaving device takes its system commands. Each acts from the next request on.
struct SystemFaults {
    bool wrongDeviceCode = false;  // the inquiry names "VYX2" instead of the device code
    // Every command is answered with this result and not carried out.
    std::optional<int> retValue;
    bool refuseFtp = false;  // the FTP server never comes up, whatever svr_ftp_port says
    // A slow FTP server: this pause before every 1024-byte block of a transfer.
    std::chrono::milliseconds ftpBlockDelay{0};
    // An FTP server slow to end a session: this pause before it takes a QUIT.
    std::chrono::milliseconds ftpQuitDelay{0};
};

struct SystemSideOptions {
    // Each device's disk is <root>/<its MAC>, so its folder C:/www is <root>/<MAC>/C:/www.
    std::filesystem::path root;
    // The port that stands for the device's FTP port 21 (0 = a free port, then the same for
    // every device and restart).
    std::uint16_t ftpPort = 0;
    SystemFaults faults;
};

// The system commands of a simulated RX-5, POST /system.wcr with a form body ID, PW, MODE, ACT,
// CODE, DATA, and the FTP server they switch on:
//   MODE 4  inquiry: the reply names the device code slot (user9: "RX5M", or "UPDATE")
//   MODE 2  keeps DATA under the name CODE (svr_ftp_port, user9)
//   MODE 3  restart: the device goes away; when it comes back with svr_ftp_port 21 its FTP
//           server (login as the parameter file says) serves its disk, else there is none
//   MODE 1  taken, nothing else happens
// Every reply ends in "RX5_Ret(%d)": 0 done, -2 wrong login ID, -3 wrong password, -5 a MODE 2
// without CODE, -1 for a body without MODE or an unknown MODE (so a bare poll is answered -1).
// Its routes and the devices' FTP servers call it: it must outlive the fleet whose devices it was
// installed on.
class SystemSide final {
public:
    explicit SystemSide(SystemSideOptions options);
    SystemSide(const SystemSide&) = delete;
    SystemSide& operator=(const SystemSide&) = delete;

    // For FleetOptions::sides: the route and the restart hook of one device.
    void install(Rx5Device& device);

    // The port every device's FTP server listens on once it is up.
    std::uint16_t ftpPort() const { return m_ftpPort; }
    const std::filesystem::path& root() const { return m_options.root; }
    // Where the device keeps its C:/www on disk.
    std::filesystem::path wwwFolder(const Rx5Device& device) const;
    // The commands the device's FTP servers received, oldest first, over every restart.
    std::vector<std::string> ftpCommands(const Rx5Device& device) const;
    // The system commands and FTP commands the device took, in the order it took them:
    // "HTTP " and a command's form body, "FTP " and an FTP command line.
    std::vector<std::string> traffic(const Rx5Device& device) const;

    // Thread-safe: takes effect from the next request.
    void setFaults(const SystemFaults& faults);

private:
    SystemFaults currentFaults() const;
    HttpReply answerCommand(Rx5Device& device, const std::string& body);
    // The FTP server after a restart: up when svr_ftp_port is 21, else none.
    void placeFtp(Rx5Device& device);
    // Adds to the traffic of the device; the key only, never looked at.
    void record(const Rx5Device* device, std::string entry);
    void recordFtp(const Rx5Device* device, const std::string& line);

    const SystemSideOptions m_options;
    std::uint16_t m_ftpPort = 0;  // set in the constructor, then constant
    mutable std::mutex m_mutex;   // guards the members below
    SystemFaults m_faults;
    std::map<const Rx5Device*, std::vector<std::string>> m_traffic;
    std::map<const Rx5Device*, std::vector<std::string>> m_ftpCommands;
};

// Makes a new folder of its own under the temporary folder ($TMPDIR, else /tmp) for the
// devices' disks; false when it cannot.
bool makeDiskFolder(std::filesystem::path& folder);

}  // namespace devsim
