/*
 * Plays an FTP server that follows a script, so that tests can make it misbehave at a chosen
 * point. One control connection is served at a time by serve, which sends the greeting, records
 * each command line and answers from the script first, then by itself. PASV and PORT settle how
 * the data connection will come about, and transfer then opens it, moves the bytes and reports the
 * end on the control connection. Two more listeners on a second loopback address only count
 * connections that went astray.
 */
#include "tests/ftp_client/hostile_ftp_peer.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace rx5::test {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Listeners on different addresses can share a port number, so the same port here tells a client
// that followed a wrong address from one that kept to the control peer.
constexpr const char* kStrayAddress = "127.0.0.2";

bool sendBytes(PeerConnection& connection, const PeerBytes& bytes) {
    // The flood starts only once the text went out, and a failure of either part makes the result
    // false.
    return connection.send(bytes.text) &&
           (bytes.floodBytes == 0 || connection.flood(bytes.floodUnit, bytes.floodBytes));
}

// Sends a reply; a silent one sends nothing and waits until the client leaves. False when the
// conversation is over.
bool sendReply(PeerConnection& control, const PeerBytes& reply) {
    if (reply.silent()) {
        control.holdOpen();
        return false;
    }
    return sendBytes(control, reply);
}

// The address of "PORT h1,h2,h3,h4,p1,p2".
std::optional<sockaddr_in> portTarget(const std::string& argument) {
    std::array<unsigned, 6> n{};
    char end = '\0';
    // The trailing %c catches anything after the sixth number: "127,0,0,1,195,80" converts 6
    // items, one more character makes it 7 and the argument is refused. A negative number read by
    // %u wraps to a huge value, which the limit of 255 then rejects.
    if (std::sscanf(argument.c_str(), "%u,%u,%u,%u,%u,%u%c", &n[0], &n[1], &n[2], &n[3], &n[4],
                    &n[5], &end) != 6 ||
        std::any_of(n.begin(), n.end(), [](unsigned value) { return value > 255; })) {
        return std::nullopt;
    }
    const std::string address = std::to_string(n[0]) + '.' + std::to_string(n[1]) + '.' +
                                std::to_string(n[2]) + '.' + std::to_string(n[3]);
    // The high byte comes first: 195 << 8 | 80 is 50000.
    return loopbackAddress(address, static_cast<std::uint16_t>(n[4] << 8 | n[5]));
}

// The peer's answer to the commands that need no data connection.
std::string plainReply(const std::string& verb) {
    static const std::map<std::string, std::string> kReplies = {
        {"USER", "331 password please\r\n"},
        {"PASS", "230 logged in\r\n"},
        {"PWD", "257 \"/\" is the current directory\r\n"},
        {"CWD", "250 folder changed\r\n"},
        {"TYPE", "200 type set\r\n"},
    };
    const auto found = kReplies.find(verb);
    // The lookup is exact, so a verb in lower case gets the 502 as well.
    return found != kReplies.end() ? found->second : "502 not here\r\n";
}

}  // namespace

HostileFtpPeer::HostileFtpPeer(FtpPeerScript script) : m_script(std::move(script)) {
    // The data port has to be known before the control peer starts, because serve reads m_dataPort
    // on that peer's thread. If any step fails the port stays 0, which ready() reports.
    m_dataListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound = loopbackAddress(kLoopback, 0);
    socklen_t length = sizeof bound;
    if (m_dataListener >= 0 &&
        ::bind(m_dataListener, reinterpret_cast<sockaddr*>(&bound), length) == 0 &&
        ::listen(m_dataListener, 4) == 0 &&
        ::getsockname(m_dataListener, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
        m_dataPort = ntohs(bound.sin_port);
    }
    m_control = std::make_unique<LoopbackPeer>(kLoopback, 0,
                                               [this](PeerConnection& control) { serve(control); });
    const auto nothing = [](PeerConnection&) {};
    // Made last, as they take over the port numbers that the control peer and the data listener
    // were given. Their handler does nothing; being accepted is all that counts.
    m_strayControl = std::make_unique<LoopbackPeer>(kStrayAddress, m_control->port(), nothing);
    m_strayData = std::make_unique<LoopbackPeer>(kStrayAddress, m_dataPort, nothing);
}

HostileFtpPeer::~HostileFtpPeer() {
    // The control connection's thread may be waiting on the data listener.
    m_control.reset();
    if (m_dataListener >= 0) {
        ::close(m_dataListener);
    }
}

bool HostileFtpPeer::ready() const {
    return m_dataPort != 0 && m_control->port() != 0 && m_strayControl->port() != 0 &&
           m_strayData->port() != 0;
}

std::vector<std::string> HostileFtpPeer::commands() const {
    // Held while the copy is made, since the control thread may be adding a line at that moment.
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

int HostileFtpPeer::strayConnections() const {
    return m_strayControl->accepted() + m_strayData->accepted();
}

void HostileFtpPeer::serve(PeerConnection& control) {
    if (!sendReply(control, m_script.greeting)) {
        return;
    }
    // Kept between commands, because PORT and the transfer that uses it arrive as separate lines.
    // Empty means that transfer waits for the client on the data listener; a PORT that cannot be
    // read empties it again.
    std::optional<sockaddr_in> activeTarget;
    while (const auto line = control.readLine()) {
        {
            // Recorded before the answer goes out, so a client that has seen the reply finds its
            // command in commands(), and a command met with silence is there too.
            const std::lock_guard lock(m_mutex);
            m_commands.push_back(*line);
        }
        const std::size_t space = line->find(' ');
        // Without a space the position is npos and the whole line is the verb. "RETR a b.xml"
        // splits at the first space only, giving the argument "a b.xml".
        const std::string verb = line->substr(0, space);
        const std::string argument = space == std::string::npos ? "" : line->substr(space + 1);
        bool going = true;
        // The script comes before every built-in answer, with all its side effects: a scripted
        // PORT sets no target, and a scripted QUIT does not by itself end the conversation.
        if (const auto scripted = m_script.replies.find(verb); scripted != m_script.replies.end()) {
            going = sendReply(control, scripted->second);
        } else if (verb == "QUIT") {
            control.send("221 bye\r\n");
            going = false;
        } else if (verb == "PASV") {
            const std::uint16_t port = m_script.dataNeverOpens ? freeTcpPort() : m_dataPort;
            going = control.send("227 Entering Passive Mode (" + m_script.passiveAddress + "," +
                                 std::to_string(port >> 8) + "," + std::to_string(port & 0xFF) +
                                 ")\r\n");
        } else if (verb == "PORT") {
            activeTarget = portTarget(argument);
            going = control.send(activeTarget ? "200 PORT taken\r\n" : "501 bad PORT\r\n");
        } else if (verb == "LIST" || verb == "RETR" || verb == "STOR") {
            transfer(control, verb, activeTarget);
        } else {
            going = control.send(plainReply(verb));
        }
        if (!going) {
            return;
        }
    }
}

void HostileFtpPeer::transfer(PeerConnection& control, const std::string& verb,
                              const std::optional<sockaddr_in>& activeTarget) {
    // With dataNeverOpens the 150 is the last word on this transfer: no 425 or 226 follows, and
    // serve goes back to reading commands while the client waits for data.
    if (!control.send("150 data connection\r\n") || m_script.dataNeverOpens) {
        return;
    }
    const auto data =
        activeTarget ? control.connectTo(*activeTarget) : control.acceptFrom(m_dataListener);
    if (!data) {
        control.send("425 no data connection\r\n");
        return;
    }
    if (verb == "STOR") {
        data->drain();
    } else if (verb == "RETR" && m_script.midFile) {
        // Only the file's text is sent on this path; its flood and fileStalls play no part.
        const std::string_view file = m_script.file.text;
        data->send(file.substr(0, m_script.midFileAt));
        m_script.midFile();
        // substr throws for a start beyond the end, hence the min. With 10 bytes and midFileAt 4,
        // bytes 0 to 3 go out before the call and 4 to 9 after it; with midFileAt 20 the whole
        // file goes first and the rest is empty.
        data->send(file.substr(std::min(m_script.midFileAt, file.size())));
    } else {
        sendBytes(*data, verb == "LIST" ? m_script.listing : m_script.file);
        // Returning here skips the 226 as well, so the client gets neither an end of the data nor
        // a closing reply.
        if (verb == "RETR" && m_script.fileStalls) {
            data->holdOpen();
            return;
        }
    }
    // Closing the data connection is what marks the end of the file, so it comes before the 226; a
    // client that reads to the end first would otherwise keep waiting.
    data->close();
    control.send("226 transfer complete\r\n");
}

}  // namespace rx5::test
