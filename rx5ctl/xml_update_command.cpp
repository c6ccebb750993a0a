#include "rx5ctl/xml_update_command.h"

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

Parsed<XmlUpdateCommand> parseXmlUpdate(const std::vector<std::string>& arguments) {
    XmlUpdateCommand command;
    bool hostSeen = false;
    const auto port = [](const char* option, std::uint16_t& target) -> ValueHandler {
        return [option, &target](const std::string& value) -> std::optional<std::string> {
            const auto number = parseUint16(value);
            if (!number || *number == 0) {
                return std::string(option) + " needs a port number 1-65535, not '" + value + "'";
            }
            target = *number;
            return std::nullopt;
        };
    };
    const std::map<std::string, ValueHandler> handlers{
        {"--host",
         [&](const std::string& value) -> std::optional<std::string> {
             command.host = value;
             hostSeen = true;
             return std::nullopt;
         }},
        {"--login-id", storeIn(command.loginId)},
        {"--password-file", storeIn(command.passwordFile)},
        {"--password", refusedPassword()},
        {"--http-port", port("--http-port", command.httpPort)},
        {"--ftp-port", port("--ftp-port", command.ftpPort)},
    };
    const auto file = [&](const std::string& word) -> std::optional<std::string> {
        if (!command.file.empty()) {
            return "xml-update takes one FILE, not also '" + word + "'";
        }
        command.file = word;
        return std::nullopt;
    };
    if (auto problem = parseOptions(arguments, handlers, {}, file)) {
        return *problem;
    }
    if (!hostSeen || command.file.empty()) {
        return UsageError{"xml-update needs --host and a FILE"};
    }
    return command;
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

const Verb kXmlUpdateVerb{
    "xml-update",
    "rx5ctl xml-update --host HOST [--login-id ID] [--password-file FILE] [--http-port N]\n"
    "                  [--ftp-port N] FILE\n",
    "puts an XML file into the device's folder C:/www",
    "Puts the XML FILE into C:/www of the device at HOST by FTP: the device's FTP server is\n"
    "switched on and the device restarted, the file sent, then the device set back and\n"
    "restarted again. Each status is printed as it changes, messages go to standard error.\n"
    "\n"
    "--host HOST       the device's address or host name\n"
    "--login-id ID     the device's login ID\n"
    "--password-file FILE  the first line of FILE is the password (else RX5_PASSWORD, else the\n"
    "                  terminal without echo)\n"
    "--http-port N     the device's HTTP port (default 80)\n"
    "--ftp-port N      the device's FTP port (default 21)\n",
    {},
    [](const std::vector<std::string>& arguments) {
        return readyToRun(parseXmlUpdate(arguments),
                          [](const XmlUpdateCommand& command, const Console& console) {
                              return runXmlUpdate(command, console.out, console.err);
                          });
    },
};

}  // namespace rx5::ctl
