#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ftp_listing.h"
#include "ftp_reply.h"
#include "unique_fd.h"

namespace ovftp {

// Time limits of the waits of an FTP session, so that a silent server cannot hang a call.
struct FtpTimeouts {
    std::chrono::milliseconds connect{15000};  // TCP connect, control and data
    std::chrono::milliseconds reply{30000};    // a whole reply on the control connection
    std::chrono::milliseconds data{30000};     // each wait for the data connection to move
};

struct FtpLogin {
    std::string host;  // dotted address or host name (IPv4)
    std::uint16_t port = 21;
    std::string user;
    std::string password;
    bool passive = false;  // PASV data connections; else PORT with the control's own address
};

enum class TransferType { Ascii, Binary };
enum class FileDirection { Store, Retrieve };

// How far a move of received bytes into a file went.
struct MovedBytes {
    enum class Failure { None, Connection, File };
    std::size_t count = 0;  // with no failure, 0 means the file has ended
    Failure failure = Failure::None;
};

// A small FTP client: one control connection, one data connection at a time, blocking calls
// whose every wait is bounded by FtpTimeouts. Type A follows the Unix convention: a bare LF goes
// out as CRLF (an existing CRLF stays), and CRLF comes in as LF.
class FtpSession final {
public:
    explicit FtpSession(FtpTimeouts timeouts = {});
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects, reads the greeting and logs in.
    bool open(const FtpLogin& login);
    // PWD.
    std::optional<std::string> currentDirectory();
    // CWD.
    bool changeDirectory(std::string_view path);
    // LIST of the current directory, every entry (no pattern: servers differ in globbing).
    std::optional<std::vector<ListEntry>> list();

    // Told how many of the bytes given to writeBlock the server has acknowledged (its side of
    // the data connection has them), each time that count grows.
    using AcknowledgedObserver = std::function<void(std::uint64_t bytes)>;

    // TYPE, then STOR or RETR of the path over a new data connection. A STOR with an observer
    // tells it what the server has acknowledged after every send, every 20 ms while a send waits
    // for room, and while closeFile waits for the transfer's end; type A counts every 1024th
    // byte given and the last, since a line end given as LF goes out as CR LF.
    bool openFile(std::string_view path, FileDirection direction, TransferType type,
                  AcknowledgedObserver acknowledged = {});
    // Sends bytes of an open STOR. Small blocks are gathered up to 64 KiB per send, since a
    // system call per 1024 bytes would cost more than the copy; in type I a block of 64 KiB or
    // more goes out as it is.
    bool writeBlock(std::string_view block);
    // Reads what an open RETR has brought, as much as fits but at least one byte, waiting for
    // it when nothing has come yet; the count read, 0 once the file has ended. `into` must not
    // be empty. Type I receives straight into `into`.
    std::optional<std::size_t> readSome(std::span<char> into);
    // Type I: moves what an open RETR has brought, up to `most` bytes (not 0), from the data
    // connection into the file `fd` at its position without a copy through this process, and
    // waits for it like readSome.
    MovedBytes moveSome(int fd, std::size_t most);
    // Ends the data connection and takes the transfer's final reply; true when it is positive.
    // A STOR with an observer keeps the connection until the server has acknowledged every byte
    // or answered, and a positive reply counts every byte given as acknowledged.
    bool closeFile();

    // QUIT, then closes both connections once the server answered or closed its side, within a
    // second (or the reply time-out where that is shorter); also done by the destructor.
    void close();

    // What went wrong last, for diagnostics.
    const std::string& lastError() const { return m_lastError; }

private:
    using Clock = std::chrono::steady_clock;

    bool fail(std::string what);
    bool sendCommand(std::string_view verb, std::string_view argument);
    std::optional<FtpReply> readReply();
    std::optional<FtpReply> readReply(Clock::time_point deadline);
    std::nullopt_t dropControl(std::string what);
    std::optional<FtpReply> command(std::string_view verb, std::string_view argument = {});
    bool openData(std::string_view verb, std::string_view argument);
    bool openPassive(std::string_view verb, std::string_view argument);
    bool openActive(std::string_view verb, std::string_view argument);
    bool expectPreliminary(const std::optional<FtpReply>& reply);
    std::optional<std::size_t> receiveData();
    bool flushData();
    bool sendData(std::string_view bytes);
    void noteAcknowledged();
    void reportAcknowledged(std::uint64_t bytes);
    void awaitAcknowledged(Clock::time_point deadline);
    bool openPipe();
    bool emptyPipeInto(int fd, std::size_t count);

    FtpTimeouts m_timeouts;
    bool m_passive = false;
    UniqueFd m_control;
    ReplyReader m_replies;  // control bytes received and not yet taken as replies
    UniqueFd m_data;
    TransferType m_type = TransferType::Binary;
    std::vector<char> m_dataInput;  // received data bytes [m_dataBegin, m_dataEnd) not yet read
    std::size_t m_dataBegin = 0;
    std::size_t m_dataEnd = 0;
    bool m_dataEnded = false;
    bool m_crPending = false;  // type A: the last byte seen was CR
    std::string m_dataOutput;  // blocks of a STOR not yet sent, type A with CRLF line ends
    // What the server of a STOR has acknowledged, for its observer.
    AcknowledgedObserver m_acknowledgedObserver;
    std::uint64_t m_given = 0;         // bytes given to writeBlock
    std::uint64_t m_wireGiven = 0;     // the same on the wire: type A with its added CRs
    std::uint64_t m_handed = 0;        // bytes on the wire the data socket took
    bool m_dataShutDown = false;       // the data socket's FIN went out after them
    std::uint64_t m_acknowledged = 0;  // of the bytes given, those told the observer
    struct WireMark {
        std::uint64_t wireEnd;  // where the byte given ends on the wire
        std::uint64_t given;    // bytes given up to and including it
    };
    std::deque<WireMark> m_wireMarks;  // type A: every 1024th byte given, not yet acknowledged
    // What moveSome passes its bytes through; empty between its calls.
    UniqueFd m_pipeOut;
    UniqueFd m_pipeIn;
    std::size_t m_pipeSize = 0;
    std::string m_lastError;
};

}  // namespace ovftp
