#include "ftp_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "socket_io.h"
#include "transfer_files.h"

namespace ovftp {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kDataBufferSize = 64 * 1024;
// What a type I download moves per call where the system gives the pipe that much room.
constexpr std::size_t kPipeSize = 1 << 20;
constexpr std::size_t kControlChunk = 4096;
// How often a wait of a STOR looks at what the server has acknowledged: well within the time
// between two looks of a window that shows the progress.
constexpr std::chrono::milliseconds kAcknowledgedSlice{20};
// Type A: where the server's acknowledgement is known in the bytes given, as the blocks of 1024
// that the progress counts.
constexpr std::uint64_t kWireMarkSpacing = 1024;
// The longest wait for the answer to QUIT: the transfer is over, and a server that does not
// answer must not hold the call.
constexpr std::chrono::milliseconds kQuitReplyLimit{1000};
// A listing is held whole before it is parsed; a folder of the device lists a few names, and a
// server that sends more than this is not listing a folder.
constexpr std::size_t kMaxListing = 8 << 20;

bool positive(int code) {
    return code >= 200 && code < 300;
}
bool preliminary(int code) {
    return code >= 100 && code < 200;
}

}  // namespace

FtpSession::FtpSession(FtpTimeouts timeouts) : m_timeouts(timeouts), m_dataInput(kDataBufferSize) {}

FtpSession::~FtpSession() {
    close();
}

bool FtpSession::fail(std::string what) {
    m_lastError = std::move(what);
    return false;
}

bool FtpSession::open(const FtpLogin& login) {
    close();
    m_passive = login.passive;
    auto address = resolve(login.host);
    if (!address) {
        return fail("cannot resolve " + login.host);
    }
    address->sin_port = htons(login.port);
    m_control = connectWithin(*address, m_timeouts.connect);
    if (!m_control.valid()) {
        return fail(errnoText("connect"));
    }
    auto greeting = readReply();
    if (greeting && greeting->code == 120) {
        greeting = readReply();
    }
    if (!greeting) {
        return false;
    }
    if (greeting->code != 220) {
        return fail("greeting: " + greeting->text);
    }
    auto reply = command("USER", login.user);
    if (reply && reply->code == 331) {
        reply = command("PASS", login.password);
    }
    if (!reply) {
        return false;
    }
    if (reply->code != 230 && reply->code != 202) {
        return fail("login: " + reply->text);
    }
    return true;
}

std::optional<std::string> FtpSession::currentDirectory() {
    const auto reply = command("PWD");
    if (!reply) {
        return std::nullopt;
    }
    auto path = reply->code == 257 ? quotedPath(reply->text) : std::nullopt;
    if (!path) {
        fail("PWD: " + reply->text);
    }
    return path;
}

bool FtpSession::changeDirectory(std::string_view path) {
    const auto reply = command("CWD", path);
    if (!reply) {
        return false;
    }
    return positive(reply->code) || fail("CWD: " + reply->text);
}

std::optional<std::vector<ListEntry>> FtpSession::list() {
    if (!openData("LIST", {})) {
        return std::nullopt;
    }
    std::string listing;
    for (;;) {
        const auto got = receiveData();
        if (!got || *got > kMaxListing - listing.size()) {
            // The transfer's final reply is still due; the session cannot go on without it.
            m_data.reset();
            return dropControl(got ? "listing too long" : m_lastError);
        }
        if (*got == 0) {
            break;
        }
        listing.append(m_dataInput.data(), *got);
    }
    m_dataBegin = m_dataEnd = 0;
    if (!closeFile()) {
        return std::nullopt;
    }
    return parseListing(listing);
}

bool FtpSession::openFile(std::string_view path, FileDirection direction, TransferType type,
                          AcknowledgedObserver acknowledged) {
    m_type = type;
    m_dataOutput.clear();
    m_acknowledgedObserver =
        direction == FileDirection::Store ? std::move(acknowledged) : AcknowledgedObserver{};
    m_given = m_wireGiven = m_handed = m_acknowledged = 0;
    m_dataShutDown = false;
    m_wireMarks.clear();
    m_crPending = false;
    m_dataBegin = m_dataEnd = 0;
    m_dataEnded = false;
    const auto reply = command("TYPE", type == TransferType::Ascii ? "A" : "I");
    if (!reply) {
        return false;
    }
    if (reply->code != 200) {
        return fail("TYPE: " + reply->text);
    }
    return openData(direction == FileDirection::Store ? "STOR" : "RETR", path);
}

bool FtpSession::writeBlock(std::string_view block) {
    if (!m_data.valid()) {
        return fail("no file open for writing");
    }
    if (m_type == TransferType::Binary) {
        m_given += block.size();
        m_wireGiven += block.size();
        // A whole chunk goes out as it is, without a copy.
        if (m_dataOutput.empty() && block.size() >= kDataBufferSize) {
            return sendData(block);
        }
        m_dataOutput.append(block);
    } else {
        const std::size_t before = m_dataOutput.size();
        for (const char c : block) {
            if (c == '\n' && !m_crPending) {
                m_dataOutput += '\r';
            }
            m_dataOutput += c;
            m_crPending = c == '\r';
            if (++m_given % kWireMarkSpacing == 0 && m_acknowledgedObserver) {
                m_wireMarks.push_back({m_wireGiven + (m_dataOutput.size() - before), m_given});
            }
        }
        m_wireGiven += m_dataOutput.size() - before;
    }
    return m_dataOutput.size() < kDataBufferSize || flushData();
}

bool FtpSession::flushData() {
    const bool sent = sendData(m_dataOutput);
    m_dataOutput.clear();
    return sent;
}

// Sends every byte of the data connection, each wait for room bounded by the data time-out; an
// observed STOR learns what the server has acknowledged meanwhile.
bool FtpSession::sendData(std::string_view bytes) {
    const bool observed = static_cast<bool>(m_acknowledgedObserver);
    auto deadline = Clock::now() + m_timeouts.data;
    while (!bytes.empty()) {
        const auto until =
            observed ? std::min(deadline, Clock::now() + kAcknowledgedSlice) : deadline;
        const ssize_t sent = sendSome(m_data.get(), bytes, until);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            m_handed += static_cast<std::uint64_t>(sent);
            deadline = Clock::now() + m_timeouts.data;
        } else if (errno != ETIMEDOUT || Clock::now() >= deadline) {
            return fail(errnoText("data send"));
        }
        noteAcknowledged();
    }
    return true;
}

// Maps what the data socket's peer has acknowledged on the wire back to the bytes given.
void FtpSession::noteAcknowledged() {
    if (!m_acknowledgedObserver) {
        return;
    }
    const auto unacknowledged = unacknowledgedBytes(m_data.get());
    if (!unacknowledged) {
        return;
    }
    const std::uint64_t sent = m_handed + (m_dataShutDown ? 1 : 0);
    const std::uint64_t wire =
        std::min(m_handed, sent - std::min<std::uint64_t>(sent, *unacknowledged));
    if (m_type == TransferType::Binary) {
        reportAcknowledged(wire);
        return;
    }
    std::uint64_t given = m_acknowledged;
    while (!m_wireMarks.empty() && m_wireMarks.front().wireEnd <= wire) {
        given = m_wireMarks.front().given;
        m_wireMarks.pop_front();
    }
    reportAcknowledged(wire == m_wireGiven ? m_given : given);
}

void FtpSession::reportAcknowledged(std::uint64_t bytes) {
    if (bytes > m_acknowledged) {
        m_acknowledged = bytes;
        m_acknowledgedObserver(bytes);
    }
}

// The end of the data goes out, and until the server has acknowledged every byte, its reply has
// come or the deadline has passed, the observer hears what it has taken.
void FtpSession::awaitAcknowledged(Clock::time_point deadline) {
    m_dataShutDown = ::shutdown(m_data.get(), SHUT_WR) == 0;
    for (;;) {
        noteAcknowledged();
        if (m_acknowledged == m_given || m_replies.lineWaiting() || !m_control.valid() ||
            Clock::now() >= deadline) {
            return;
        }
        pollfd control{m_control.get(), POLLIN, 0};
        const auto slice = static_cast<int>(kAcknowledgedSlice.count());
        const int ready = ::poll(&control, 1, std::min(millisecondsLeft(deadline), slice));
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return;
        }
    }
}

std::optional<std::size_t> FtpSession::readSome(std::span<char> into) {
    if (!m_data.valid()) {
        fail("no file open for reading");
        return std::nullopt;
    }
    if (m_type == TransferType::Binary) {
        // Straight into the caller's buffer: no copy on the way.
        const ssize_t got =
            receiveSome(m_data.get(), into.data(), into.size(), Clock::now() + m_timeouts.data);
        if (got < 0) {
            fail(errnoText("data receive"));
            return std::nullopt;
        }
        return static_cast<std::size_t>(got);
    }
    // Type A: CRLF becomes LF; a CR at the end of the received bytes waits for the next.
    std::size_t filled = 0;
    while (filled < into.size()) {
        if (m_dataBegin == m_dataEnd) {
            if (m_dataEnded || filled > 0) {
                break;
            }
            const auto got = receiveData();
            if (!got) {
                return std::nullopt;
            }
            if (*got == 0) {
                m_dataEnded = true;
                if (m_crPending) {
                    into[filled++] = '\r';
                    m_crPending = false;
                }
            }
            continue;
        }
        const char c = m_dataInput[m_dataBegin++];
        if (m_crPending) {
            m_crPending = false;
            if (c != '\n') {
                into[filled++] = '\r';
                --m_dataBegin;
            } else {
                into[filled++] = '\n';
            }
        } else if (c == '\r') {
            m_crPending = true;
        } else {
            into[filled++] = c;
        }
    }
    return filled;
}

MovedBytes FtpSession::moveSome(int fd, std::size_t most) {
    if (!m_data.valid() || m_type != TransferType::Binary) {
        fail("no type I file open for reading");
        return {0, MovedBytes::Failure::Connection};
    }
    if (!m_pipeOut.valid() && !openPipe()) {
        fail(errnoText("pipe"));
        return {0, MovedBytes::Failure::File};
    }
    const auto deadline = Clock::now() + m_timeouts.data;
    ssize_t got = 0;
    // The pipe is empty, so a move that would block waits for the data connection.
    while ((got = ::splice(m_data.get(), nullptr, m_pipeIn.get(), nullptr,
                           std::min(most, m_pipeSize), SPLICE_F_MOVE | SPLICE_F_NONBLOCK)) < 0) {
        if (errno != EINTR && (errno != EAGAIN || !waitReady(m_data.get(), POLLIN, deadline))) {
            fail(errnoText("data receive"));
            return {0, MovedBytes::Failure::Connection};
        }
    }
    const auto count = static_cast<std::size_t>(got);
    if (!emptyPipeInto(fd, count)) {
        fail(errnoText("file write"));
        return {0, MovedBytes::Failure::File};
    }
    return {count, MovedBytes::Failure::None};
}

bool FtpSession::openPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    m_pipeOut = UniqueFd(ends[0]);
    m_pipeIn = UniqueFd(ends[1]);
    // A larger pipe moves more per call where the system allows it.
    ::fcntl(m_pipeIn.get(), F_SETPIPE_SZ, static_cast<int>(kPipeSize));
    const int size = ::fcntl(m_pipeIn.get(), F_GETPIPE_SZ);
    m_pipeSize = size > 0 ? static_cast<std::size_t>(size) : kDataBufferSize;
    return true;
}

// Moves the bytes in the pipe on into the file; a file system that cannot take them from a
// pipe gets them through the data buffer, which a type I RETR does not use otherwise.
bool FtpSession::emptyPipeInto(int fd, std::size_t count) {
    bool spliced = true;
    while (count > 0) {
        ssize_t moved = -1;
        if (spliced) {
            moved = ::splice(m_pipeOut.get(), nullptr, fd, nullptr, count, SPLICE_F_MOVE);
            spliced = moved >= 0 || errno != EINVAL;
        }
        if (!spliced) {
            moved =
                ::read(m_pipeOut.get(), m_dataInput.data(), std::min(count, m_dataInput.size()));
            if (moved > 0 && !writeAll(fd, std::string_view(m_dataInput.data(),
                                                            static_cast<std::size_t>(moved)))) {
                return false;
            }
        }
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            return false;
        }
        count -= static_cast<std::size_t>(moved);
    }
    return true;
}

bool FtpSession::closeFile() {
    if (!m_data.valid()) {
        return fail("no file open");
    }
    const bool flushed = m_dataOutput.empty() || flushData();
    const auto deadline = Clock::now() + m_timeouts.reply;
    if (flushed && m_acknowledgedObserver) {
        awaitAcknowledged(deadline);
    }
    m_data.reset();
    const auto reply = readReply(deadline);
    const bool ended =
        reply && flushed && (positive(reply->code) || fail("transfer: " + reply->text));
    if (ended && m_acknowledgedObserver) {
        reportAcknowledged(m_given);
    }
    m_acknowledgedObserver = {};
    return ended;
}

void FtpSession::close() {
    m_data.reset();
    m_dataOutput.clear();
    m_acknowledgedObserver = {};
    if (m_control.valid()) {
        // The session has ended on the server once it answered QUIT or closed the connection:
        // only then may the caller's next step (switching the device's FTP port off, say) reach
        // the device. Any answer will do, and the wait is bounded. What went wrong before stays
        // the last error.
        const auto limit = std::min(kQuitReplyLimit, m_timeouts.reply);
        const auto deadline = Clock::now() + limit;
        const std::string lastError = m_lastError;
        if (sendAll(m_control.get(), "QUIT\r\n", limit)) {
            readReply(deadline);
        }
        m_lastError = lastError;
        m_control.reset();
    }
    m_replies.clear();
}

bool FtpSession::sendCommand(std::string_view verb, std::string_view argument) {
    if (!m_control.valid()) {
        return fail("not connected");
    }
    // A line break would end the command early and start another one on the server.
    if (argument.find_first_of("\r\n") != std::string_view::npos) {
        return fail(std::string(verb) + ": line break in argument");
    }
    std::string line(verb);
    if (!argument.empty()) {
        line += ' ';
        line += argument;
    }
    line += "\r\n";
    return sendAll(m_control.get(), line, m_timeouts.reply) || fail(errnoText("control send"));
}

std::optional<FtpReply> FtpSession::readReply() {
    return readReply(Clock::now() + m_timeouts.reply);
}

std::optional<FtpReply> FtpSession::readReply(Clock::time_point deadline) {
    if (!m_control.valid()) {
        fail("not connected");
        return std::nullopt;
    }
    FtpReply reply;
    for (;;) {
        switch (m_replies.next(reply)) {
            case ReplyReader::Result::Complete:
                return reply;
            case ReplyReader::Result::NeedBytes:
                break;
            case ReplyReader::Result::Malformed:
                return dropControl("malformed reply");
            case ReplyReader::Result::LineTooLong:
                return dropControl("reply line too long");
            case ReplyReader::Result::ReplyTooLong:
                return dropControl("reply too long");
        }
        // The deadline is looked at before every read, not only when a read would wait: a
        // server that sends without pause is held to it too.
        if (Clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return dropControl(errnoText("control receive"));
        }
        std::array<char, kControlChunk> chunk;
        const ssize_t got = receiveSome(m_control.get(), chunk.data(), chunk.size(), deadline);
        if (got <= 0) {
            return dropControl(got == 0 ? "connection closed by the server"
                                        : errnoText("control receive"));
        }
        m_replies.append(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

// Where a reply could not be read the control connection cannot be followed any further: it is
// closed, so every later command fails at once instead of waiting for a reply of its own.
std::nullopt_t FtpSession::dropControl(std::string what) {
    fail(std::move(what));
    m_control.reset();
    m_replies.clear();
    return std::nullopt;
}

std::optional<FtpReply> FtpSession::command(std::string_view verb, std::string_view argument) {
    if (!sendCommand(verb, argument)) {
        return std::nullopt;
    }
    return readReply();
}

bool FtpSession::openData(std::string_view verb, std::string_view argument) {
    m_data.reset();
    return m_passive ? openPassive(verb, argument) : openActive(verb, argument);
}

bool FtpSession::openPassive(std::string_view verb, std::string_view argument) {
    const auto reply = command("PASV");
    if (!reply) {
        return false;
    }
    const auto port = reply->code == 227 ? passivePort(reply->text) : std::nullopt;
    auto address = socketAddress(m_control.get(), true);
    if (!port || !address) {
        return fail("PASV: " + reply->text);
    }
    address->sin_port = htons(*port);
    m_data = connectWithin(*address, m_timeouts.connect);
    if (!m_data.valid()) {
        return fail(errnoText("data connect"));
    }
    if (!sendCommand(verb, argument) || !expectPreliminary(readReply())) {
        m_data.reset();
        return false;
    }
    return true;
}

bool FtpSession::openActive(std::string_view verb, std::string_view argument) {
    // The server connects back to the address the control connection uses on this side.
    auto local = socketAddress(m_control.get(), false);
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!local || !listener.valid()) {
        return fail(errnoText("data socket"));
    }
    local->sin_port = 0;
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*local), sizeof *local) != 0 ||
        ::listen(listener.get(), 1) != 0) {
        return fail(errnoText("data listen"));
    }
    const auto bound = socketAddress(listener.get(), false);
    if (!bound) {
        return fail(errnoText("data listen"));
    }
    const auto* host = reinterpret_cast<const unsigned char*>(&bound->sin_addr.s_addr);
    const unsigned port = ntohs(bound->sin_port);
    const std::string hostPort = std::to_string(host[0]) + ',' + std::to_string(host[1]) + ',' +
                                 std::to_string(host[2]) + ',' + std::to_string(host[3]) + ',' +
                                 std::to_string(port >> 8) + ',' + std::to_string(port & 0xFF);
    const auto reply = command("PORT", hostPort);
    if (!reply) {
        return false;
    }
    if (!positive(reply->code)) {
        return fail("PORT: " + reply->text);
    }
    if (!sendCommand(verb, argument)) {
        return false;
    }
    // The server may connect before or after its preliminary reply, or refuse with a final one.
    bool started = false;
    const auto deadline = Clock::now() + m_timeouts.data;
    while (!m_data.valid()) {
        std::array<pollfd, 2> waits{pollfd{listener.get(), POLLIN, 0},
                                    pollfd{m_control.get(), POLLIN, 0}};
        const bool lineWaiting = m_replies.lineWaiting();
        const int ready = lineWaiting ? 1 : ::poll(waits.data(), 2, millisecondsLeft(deadline));
        if (ready == 0) {
            return fail("data connection: the server did not connect");
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errnoText("data connection"));
        }
        if (lineWaiting || waits[1].revents != 0) {
            const auto reply = readReply();
            if (!reply) {
                return false;
            }
            if (started || !preliminary(reply->code)) {
                return fail("transfer refused: " + reply->text);
            }
            started = true;
        }
        if (waits[0].revents != 0) {
            const int fd =
                ::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                m_data = UniqueFd(fd);
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return fail(errnoText("data accept"));
            }
        }
    }
    if (!started && !expectPreliminary(readReply())) {
        m_data.reset();
        return false;
    }
    return true;
}

bool FtpSession::expectPreliminary(const std::optional<FtpReply>& reply) {
    if (!reply) {
        return false;
    }
    return preliminary(reply->code) || fail("transfer refused: " + reply->text);
}

std::optional<std::size_t> FtpSession::receiveData() {
    const ssize_t got = receiveSome(m_data.get(), m_dataInput.data(), m_dataInput.size(),
                                    Clock::now() + m_timeouts.data);
    if (got < 0) {
        fail(errnoText("data receive"));
        return std::nullopt;
    }
    m_dataBegin = 0;
    m_dataEnd = static_cast<std::size_t>(got);
    return m_dataEnd;
}

}  // namespace ovftp
