#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/loopback_peer.h"

namespace rx5::test {

// Bytes the hostile peer sends at one point: the text, then `floodUnit` over and over until
// `floodBytes` more went out (or the client stopped taking them).
struct PeerBytes {
    // No bytes; as a reply: nothing at all, the connection stays open until the client leaves.
    PeerBytes() = default;
    // Implicit: most bytes a peer sends are a text alone.
    PeerBytes(std::string bytes) : text(std::move(bytes)) {}
    PeerBytes(std::string bytes, std::string unit, std::size_t total)
        : text(std::move(bytes)), floodUnit(std::move(unit)), floodBytes(total) {}

    bool silent() const { return text.empty() && floodBytes == 0; }

    std::string text;
    std::string floodUnit;
    std::size_t floodBytes = 0;
};

// How the peer behaves: an FTP server that answers what the library asks, except where the
// script says otherwise.
struct FtpPeerScript {
    PeerBytes greeting{std::string("220 peer ready\r\n")};
    // Replies by command verb, in place of the peer's own answer (the whole answer: a LIST,
    // RETR or STOR given here opens no data connection).
    std::map<std::string, PeerBytes> replies;
    PeerBytes listing;  // what LIST sends over the data connection
    PeerBytes file;     // what RETR sends
    // After the file's bytes the data connection stays open and says nothing more, as if the
    // server had hung in the middle of the file.
    bool fileStalls = false;
    // RETR: once this many bytes of the file went out, the peer calls `midFile` (on its own
    // thread) before it sends the rest.
    std::size_t midFileAt = 0;
    std::function<void()> midFile;
    // What a 227 reply names as the address. The data listener is on 127.0.0.1; the same port
    // on 127.0.0.2 records every connection that a client trusting this address would make.
    std::string passiveAddress = "127,0,0,2";
    // The data connection never comes about: 227 names a port nothing listens on, and after a
    // PORT the peer answers 150 but never connects.
    bool dataNeverOpens = false;
};

// A scripted FTP server on 127.0.0.1 for the hostile-peer tests, on threads of its own, bounded
// in time and bytes. Besides its own ports it listens on 127.0.0.2 at the same ports, to see any
// connection that goes anywhere but the control peer.
class HostileFtpPeer final {
public:
    explicit HostileFtpPeer(FtpPeerScript script);
    ~HostileFtpPeer();
    HostileFtpPeer(const HostileFtpPeer&) = delete;
    HostileFtpPeer& operator=(const HostileFtpPeer&) = delete;

    // False when one of its sockets could not listen.
    bool ready() const;
    std::uint16_t port() const { return m_control->port(); }
    // Every command line received, in order.
    std::vector<std::string> commands() const;
    // Connections to 127.0.0.2: a client that went somewhere else than the control peer.
    int strayConnections() const;

private:
    void serve(PeerConnection& control);
    void transfer(PeerConnection& control, const std::string& verb,
                  const std::optional<sockaddr_in>& activeTarget);

    FtpPeerScript m_script;
    int m_dataListener = -1;
    std::uint16_t m_dataPort = 0;
    mutable std::mutex m_mutex;           // guards m_commands
    std::vector<std::string> m_commands;  // written by the control connection's thread
    std::unique_ptr<LoopbackPeer> m_control;
    std::unique_ptr<LoopbackPeer> m_strayControl;
    std::unique_ptr<LoopbackPeer> m_strayData;
};

}  // namespace rx5::test
