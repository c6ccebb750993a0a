#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovftp {

// One reply of the server on the control connection.
struct FtpReply {
    int code = 0;
    std::string text;  // every line, CRLF removed, joined by LF
};

// Cuts the control connection's bytes into replies: one line "227 text", or several from
// "227-text" to the line "227 text". Holds at most one line plus the last chunk received, and
// looks at every received byte once, so a server that floods the connection costs neither
// memory nor time beyond the limits below.
class ReplyReader final {
public:
    // Longer lines, or replies of more bytes, end the reading: no server needs them, and a
    // peer sending them is broken or hostile.
    static constexpr std::size_t kMaxLine = 4096;
    static constexpr std::size_t kMaxReply = 64 * 1024;

    enum class Result {
        Complete,      // a whole reply was taken
        NeedBytes,     // the reply is not complete yet: append() what arrives next
        Malformed,     // a first line that does not begin with a code of three digits
        LineTooLong,   // a line over kMaxLine bytes
        ReplyTooLong,  // a reply over kMaxReply bytes
    };

    // Adds bytes received on the control connection. Call it only after next() asked for
    // bytes, so that what is held stays within the limits.
    void append(std::string_view bytes);

    // Takes the next reply out of the bytes appended so far. After NeedBytes the part of a
    // reply already read is kept, and the next call goes on with it; after any failure the
    // stream cannot be followed further, and only clear() makes the reader usable again.
    Result next(FtpReply& reply);

    // True when a whole line is held, so next() may go on without waiting for the server.
    bool lineWaiting() const;

    // Forgets every byte and any reply begun.
    void clear();

private:
    std::optional<std::string_view> takeLine();
    Result startReply(std::string_view line);

    std::string m_input;        // bytes received; [m_begin, end) not yet taken as lines
    std::size_t m_begin = 0;    // start of the first line not yet taken
    std::size_t m_scanned = 0;  // bytes after m_begin already known to hold no LF
    bool m_inReply = false;     // a multi-line reply has begun and awaits its last line
    std::string m_code;         // the code of that reply
    FtpReply m_reply;           // that reply so far
    bool m_failed = false;      // a failure was reported; nothing more is read
    Result m_failure = Result::Malformed;
};

// The port of a 227 reply "Entering Passive Mode (h1,h2,h3,h4,p1,p2)": the first run of six
// numbers of 0 to 255 separated by commas. The address in it is not returned: servers behind
// NAT or on several interfaces often name the wrong one, and the data connection goes to the
// control connection's peer.
std::optional<std::uint16_t> passivePort(std::string_view text);

// The folder of a 257 reply: the text between the first quote and its closing quote, with a
// doubled quote standing for one; nullopt without a closing quote.
std::optional<std::string> quotedPath(std::string_view text);

}  // namespace ovftp
