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
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address_v4("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace

SystemSide::SystemSide(SystemSideOptions options)
    : m_options(std::move(options)),
      m_ftpPort(m_options.ftpPort != 0 ? m_options.ftpPort : freeTcpPort()),
      m_faults(m_options.faults) {}

SystemSide::~SystemSide() = default;

void SystemSide::install(Rx5Device& device) {
    device.http().setRoute("POST", "/system.wcr", [this, &device](const HttpRequest& request) {
        return answerCommand(device, request.body);
    });
    device.onRestart([this](Rx5Device& restarted) { placeFtp(restarted); });
}

std::filesystem::path SystemSide::wwwFolder(const Rx5Device& device) const {
    return m_options.root / deviceFolderName(device.state().identity) / "C:" / "www";
}

std::vector<std::string> SystemSide::ftpCommands(const Rx5Device& device) const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> commands;
    if (const auto old = m_oldCommands.find(&device); old != m_oldCommands.end()) {
        commands = old->second;
    }
    if (const auto ftp = m_ftp.find(&device); ftp != m_ftp.end()) {
        const auto current = ftp->second->commands();
        commands.insert(commands.end(), current.begin(), current.end());
    }
    return commands;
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

void SystemSide::setFaults(const SystemFaults& faults) {
    const std::lock_guard lock(m_mutex);
    m_faults = faults;
}

HttpReply SystemSide::answerCommand(Rx5Device& device, const std::string& body) {
    record(&device, "HTTP " + body);
    const SystemFaults faults = [this] {
        const std::lock_guard lock(m_mutex);
        return m_faults;
    }();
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
    if (field("ID") != parameterValue(state.parameters, "login_id")) {
        return answer("", -2);
    }
    if (field("PW") != parameterValue(state.parameters, "login_passwd")) {
        return answer("", -3);
    }
    if (faults.retValue) {
        return answer("", *faults.retValue);
    }
    if (mode == "4") {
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
        device.update([&](Rx5State& changed) { changed.system[code] = field("DATA"); });
        return answer("", 0);
    }
    if (mode == "3") {
        // Its servers stop with the device; the reply under way still goes out.
        stopFtp(device);
        device.restart();
        return answer("", 0);
    }
    if (mode == "1") {
        return answer("", 0);
    }
    return answer("", -1);
}

void SystemSide::placeFtp(Rx5Device& device) {
    stopFtp(device);
    const auto state = device.state();
    const auto port = state.system.find("svr_ftp_port");
    const std::lock_guard lock(m_mutex);
    if (m_faults.refuseFtp || port == state.system.end() || port->second != "21" ||
        state.identity.ip[0] != 127) {
        return;
    }
    FtpDeviceOptions ftp;
    ftp.listenAddress = ipText(state.identity.ip);
    ftp.listenPort = m_ftpPort;
    ftp.user = parameterValue(state.parameters, "login_id");
    ftp.password = parameterValue(state.parameters, "login_passwd");
    ftp.root = m_options.root / deviceFolderName(state.identity);
    ftp.faults.blockDelay = m_faults.ftpBlockDelay;
    ftp.faults.quitDelay = m_faults.ftpQuitDelay;
    ftp.onCommand = [this, key = &device](const std::string& line) { record(key, "FTP " + line); };
    m_ftp[&device] = std::make_unique<FtpDevice>(std::move(ftp));
}

void SystemSide::stopFtp(const Rx5Device& device) {
    std::unique_ptr<FtpDevice> stopped;
    {
        const std::lock_guard lock(m_mutex);
        const auto ftp = m_ftp.find(&device);
        if (ftp == m_ftp.end()) {
            return;
        }
        stopped = std::move(ftp->second);
        m_ftp.erase(ftp);
        const auto commands = stopped->commands();
        auto& old = m_oldCommands[&device];
        old.insert(old.end(), commands.begin(), commands.end());
    }
    // Ends the server's thread outside the lock.
    stopped.reset();
}

bool makeDiskFolder(std::filesystem::path& folder) {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "rx5-devsim-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder = pattern;
    return true;
}

}  // namespace devsim
