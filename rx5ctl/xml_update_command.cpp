#include "rx5ctl/xml_update_command.h"

#include "rx5ctl/command_line.h"
#include "rx5ctl/password_source.h"
#include "rx5ctl/stream_prompter.h"
#include "xml_updater/update_runner.h"

namespace rx5::ctl {

namespace {

// The status line as a stream of lines: each text once, when it changes.
class StatusLines final : public xmlupdate::UpdateDisplay {
public:
    explicit StatusLines(std::ostream& out) : m_out(out) {}

    void setStatusLine(const std::string& text) override {
        if (text != m_last) {
            m_out << text << std::endl;
            m_last = text;
        }
    }
    void setMessageLine(const std::string&) override {}
    void enableUpdateButton() override {}
    const std::string& last() const { return m_last; }

private:
    std::ostream& m_out;
    std::string m_last;
};

}  // namespace

std::optional<std::string> parseXmlUpdate(const std::vector<std::string>& arguments,
                                          XmlUpdateCommand& command) {
    bool hostSeen = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (!option.starts_with("--")) {
            if (!command.file.empty()) {
                return "xml-update takes one FILE, not also '" + option + "'";
            }
            command.file = option;
            continue;
        }
        if (option == "--password") {
            return "the password is never taken from the command line: use --password-file "
                   "FILE, RX5_PASSWORD or the prompt";
        }
        if (i + 1 == arguments.size()) {
            return option + " needs a value";
        }
        const std::string& value = arguments[++i];
        if (option == "--host") {
            command.host = value;
            hostSeen = true;
        } else if (option == "--login-id") {
            command.loginId = value;
        } else if (option == "--password-file") {
            command.passwordFile = value;
        } else if (option == "--http-port" || option == "--ftp-port") {
            const auto port = parseUint16(value);
            if (!port || *port == 0) {
                return option + " needs a port number 1-65535, not '" + value + "'";
            }
            (option == "--http-port" ? command.httpPort : command.ftpPort) = *port;
        } else {
            return "unknown option '" + option + "'";
        }
    }
    if (!hostSeen || command.file.empty()) {
        return "xml-update needs --host and a FILE";
    }
    return std::nullopt;
}

int runXmlUpdate(const XmlUpdateCommand& command, std::ostream& out, std::ostream& err) {
    const PasswordResult typed = readPassword(command.passwordFile);
    if (!typed.password) {
        err << "rx5ctl: " << typed.problem << '\n';
        return kExitUsage;
    }
    StreamPrompter prompter(err);
    const auto inputs = xmlupdate::prepareUpdate(
        command.file, {command.host, command.loginId, *typed.password},
        {.httpPort = command.httpPort, .ftpPort = command.ftpPort}, prompter);
    if (!inputs) {
        return kExitFailure;
    }
    StatusLines status(out);
    const auto upload = xmlupdate::runUpdate(*inputs, status, prompter, xmlupdate::libraryCalls());
    return status.last() == "Update completed." && upload == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace rx5::ctl
