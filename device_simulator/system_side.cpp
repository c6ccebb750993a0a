/*
 * Takes a device's system commands on one HTTP route and runs the FTP server they ask for. A
 * command stores its value in the device's state, and nothing comes of svr_ftp_port until a
 * restart, when the hook placeFtp() reads it and starts or stops the server. The lists of received
 * commands and the faults are shared by the loop's threads and guarded by m_mutex. They are keyed
 * by device, so they carry on over restarts.
 */
#include "devsim/system_side.h"

#include <stdlib.h>

#include <asio.hpp>

#include "devsim/devsim_options.h"

namespace devsim {

namespace {

// The fields of a form body "A=1&B=2"; the first '=' splits name and value.
std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    // A piece without "=" is dropped, a repeated name keeps its last value, and nothing is
    // decoded. "MODE=2&DATA=a=b" gives MODE "2" and DATA "a=b".
    while (at < body.size()) {
        std::size_t end = body.find('&', at);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            fields[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        at = end + 1;
    }
    return fields;
}

// The result marker closes the reply, with nothing after it.
HttpReply answer(const std::string& text, int result) {
    HttpReply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = text + "RX5_Ret(" + std::to_string(result) + ")";
    return reply;
}

std::string deviceFolderName(const SimulatedDevice& identity) {
    return macText(identity.mac);
}

// A port that was free a moment ago: the device's FTP servers come and go with its restarts
// and must all use the one port the user was told.
std::uint16_t freeTcpPort() {
    asio::io_context io;
    // Port 0 lets the system choose. The acceptor closes on return, which frees the port for the
    // FTP servers to listen on.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address_v4("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace

// m_ftpPort and m_faults read m_options, which is declared before them and so is already filled
// from the moved argument.
SystemSide::SystemSide(SystemSideOptions options)
    : m_options(std::move(options)),
      m_ftpPort(m_options.ftpPort != 0 ? m_options.ftpPort : freeTcpPort()),
      m_faults(m_options.faults) {}

void SystemSide::install(Rx5Device& device) {
    device.http().setRoute("POST", "/system.wcr", [this, &device](const HttpRequest& request) {
        return answerCommand(device, request.body);
    });
    device.onRestart([this](Rx5Device& restarted) { placeFtp(restarted); });
}

std::filesystem::path SystemSide::wwwFolder(const Rx5Device& device) const {
    // The folder is named after the MAC, so a device keeps its disk when its address changes. "C:"
    // is an ordinary folder name here.
    return m_options.root / deviceFolderName(device.state().identity) / "C:" / "www";
}

std::vector<std::string> SystemSide::ftpCommands(const Rx5Device& device) const {
    const std::lock_guard lock(m_mutex);
    // find() and not operator[], so asking about a device without any entry gives an empty list
    // and adds nothing to the map.
    const auto found = m_ftpCommands.find(&device);
    return found == m_ftpCommands.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> SystemSide::traffic(const Rx5Device& device) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_traffic.find(&device);
    return found == m_traffic.end() ? std::vector<std::string>() : found->second;
}

void SystemSide::record(const Rx5Device* device, std::string entry) {
    const std::lock_guard lock(m_mutex);
    m_traffic[device].push_back(std::move(entry));
}

// Both lists are filled under one lock, so FTP lines stand in the same order in each.
void SystemSide::recordFtp(const Rx5Device* device, const std::string& line) {
    const std::lock_guard lock(m_mutex);
    m_ftpCommands[device].push_back(line);
    m_traffic[device].push_back("FTP " + line);
}

void SystemSide::setFaults(const SystemFaults& faults) {
    const std::lock_guard lock(m_mutex);
    m_faults = faults;
}

SystemFaults SystemSide::currentFaults() const {
    const std::lock_guard lock(m_mutex);
    return m_faults;
}

HttpReply SystemSide::answerCommand(Rx5Device& device, const std::string& body) {
    // Recorded before any check, so refused and malformed commands show up in the traffic as well.
    record(&device, "HTTP " + body);
    const SystemFaults faults = currentFaults();
    const auto fields = formFields(body);
    const auto field = [&fields](const std::string& name) {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    };
    const std::string mode = field("MODE");
    if (mode.empty()) {
        return answer("", -1);
    }
    const auto state = device.state();
    // The login is that of the current parameters; one that is still pending is not accepted
    // before the restart.
    if (field("ID") != parameterValue(state.parameters, "login_id")) {
        return answer("", -2);
    }
    if (field("PW") != parameterValue(state.parameters, "login_passwd")) {
        return answer("", -3);
    }
    // Comes after the login checks, so a body without MODE or with a wrong login still gets its
    // own result.
    if (faults.retValue) {
        return answer("", *faults.retValue);
    }
    if (mode == "4") {
        // A device whose slot was never set answers with an empty code, "CODE=", and still with
        // result 0.
        const auto slot = state.system.find("user9");
        const std::string code = faults.wrongDeviceCode       ? "VYX2"
                                 : slot == state.system.end() ? ""
                                                              : slot->second;
        return answer("CODE=" + code + "\r\n", 0);
    }
    if (mode == "2") {
        const std::string code = field("CODE");
        if (code.empty()) {
            return answer("", -5);
        }
        // Any name is accepted and an earlier value is replaced. Without a DATA field an empty
        // value is stored.
        device.update([&](Rx5State& changed) { changed.system[code] = field("DATA"); });
        return answer("", 0);
    }
    if (mode == "3") {
        // Its servers stop with the device; the reply under way still goes out.
        device.stopFtp();
        device.restart();
        return answer("", 0);
    }
    if (mode == "1") {
        return answer("", 0);
    }
    return answer("", -1);
}

void SystemSide::placeFtp(Rx5Device& device) {
    const auto state = device.state();
    const auto port = state.system.find("svr_ftp_port");
    const SystemFaults faults = currentFaults();
    // The value is compared as text, so only exactly "21" starts a server. The test for a missing
    // entry has to come before port->second is read.
    if (faults.refuseFtp || port == state.system.end() || port->second != "21" ||
        state.identity.ip[0] != 127) {
        device.stopFtp();
        return;
    }
    FtpDeviceOptions ftp;
    ftp.listenAddress = ipText(state.identity.ip);
    ftp.listenPort = m_ftpPort;
    // The fleet applies pending parameters before it runs the hooks, so the server starts with the
    // new login and address.
    ftp.user = parameterValue(state.parameters, "login_id");
    ftp.password = parameterValue(state.parameters, "login_passwd");
    ftp.root = m_options.root / deviceFolderName(state.identity);
    ftp.faults.blockDelay = faults.ftpBlockDelay;
    ftp.faults.quitDelay = faults.ftpQuitDelay;
    ftp.onCommand = [this, key = &device](const std::string& line) { recordFtp(key, line); };
    device.startFtp(std::move(ftp));
}

bool makeDiskFolder(std::filesystem::path& folder) {
    // With the error_code a missing temporary folder is reported as false instead of thrown.
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "rx5-devsim-XXXXXX").string();
    // mkdtemp() replaces the six X in place with a unique ending and creates the folder, so it
    // needs a writable string. On failure the caller's path is left untouched.
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder = pattern;
    return true;
}

}  // namespace devsim
