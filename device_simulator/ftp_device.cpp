/*
 * Simulates an FTP server over a folder on disk, with faults that can be switched while it runs:
 * delays, held data, refused logins and dropped transfers. Each control connection becomes a
 * Session served by one coroutine on the device's strand, which reads a command line, records it
 * and answers it until QUIT, a broken connection or stop(). PORT or PASV only prepares an
 * endpoint; the next LIST, STOR or RETR opens the data connection, moves the bytes block by block
 * and closes it. The faults and the command record are shared with callers on other threads under
 * a mutex, while session state relies on the strand instead.
 */
#include "devsim/ftp_device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <asio.hpp>

#include "devsim/io_loop.h"
#include "tcp_listener.h"

namespace devsim {

namespace {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;

// The most bytes one step of a transfer moves. The faults are read anew before each block, so this
// also sets how soon a changed fault is felt.
constexpr std::size_t kBlockSize = 1024;
// A slow device's socket buffers: small, so its pauses hold the client back at once.
constexpr int kSlowSocketBuffer = 4096;
// How often a held data connection looks whether it may go on.
constexpr auto kHoldPoll = std::chrono::milliseconds(10);
// A client that announced a transfer but never opens the data connection.
constexpr auto kDataConnectionWait = std::chrono::seconds(10);

std::string upper(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because toupper() is undefined for the negative values a
    // plain char may hold.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// The device path ("/C:/www/a.xml") of a path as the client wrote it. "C:/..." is absolute like
// "/..."; ".." stops at "/".
std::string resolvePath(const std::string& current, std::string_view path) {
    // Only one letter followed by a colon counts as a drive, so "C:/www" becomes "/C:/www" and the
    // drive is from then on an ordinary first folder.
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(path[0])) != 0;
    std::string joined = !path.empty() && path[0] == '/' ? std::string(path)
                         : drive                         ? "/" + std::string(path)
                                                         : current + "/" + std::string(path);
    std::vector<std::string> parts;
    std::size_t at = 0;
    // With "<=" a path ending in "/" makes one more round with an empty part, which is dropped
    // like those between double slashes. From "/C:/www", the path "../x//y" is joined to
    // "/C:/www/../x//y" and comes out as "/C:/x/y".
    while (at <= joined.size()) {
        std::size_t slash = joined.find('/', at);
        if (slash == std::string::npos) {
            slash = joined.size();
        }
        const std::string part = joined.substr(at, slash - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string resolved;
    for (const std::string& part : parts) {
        resolved += "/" + part;
    }
    return resolved.empty() ? "/" : resolved;
}

// Doubles each quote inside the path so that the client can tell it from the closing one: the
// folder /a"b is sent as "/a""b".
std::string quotedFolder(const std::string& path) {
    std::string text = "\"";
    for (const char c : path) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

std::string listLine(FtpListFormat format, const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    const bool folder = entry.is_directory(ec);
    // A folder is listed with size 0. With the error code, file_size() does not throw for an entry
    // that vanished since the folder was read, so the listing goes on.
    const auto size = static_cast<unsigned long long>(folder ? 0 : entry.file_size(ec));
    const std::string name = entry.path().filename().string();
    // Takes only the fixed columns. The widest case, the "-rw-r--r--" form with a 20-digit size,
    // needs 55 characters; the name can be of any length and is therefore appended outside the
    // buffer.
    std::array<char, 96> columns{};
    if (format == FtpListFormat::Dos) {
        if (folder) {
            std::snprintf(columns.data(), columns.size(),
                          "01-01-24  12:00AM       <DIR>          ");
        } else {
            std::snprintf(columns.data(), columns.size(), "01-01-24  12:00AM %20llu ", size);
        }
    } else {
        std::snprintf(columns.data(), columns.size(), "%s 1 rx5 rx5 %12llu Jan 01 00:00 ",
                      folder ? "drwxr-xr-x" : "-rw-r--r--", size);
    }
    return columns.data() + name + "\r\n";
}

// The port of "PORT h1,h2,h3,h4,p1,p2" when the address is a loopback one.
std::optional<tcp::endpoint> loopbackPort(std::string_view argument) {
    std::array<unsigned, 6> numbers{};
    const std::string text(argument);
    // Filled by %n with the number of characters read, which sscanf() does not count among its six
    // results. Comparing it with the text's length rejects trailing characters, as in
    // "127,0,0,1,4,1x".
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%u,%u,%u,%u,%u,%u%n", &numbers[0], &numbers[1], &numbers[2],
                    &numbers[3], &numbers[4], &numbers[5], &consumed) != 6 ||
        static_cast<std::size_t>(consumed) != text.size() || numbers[0] != 127 ||
        std::any_of(numbers.begin(), numbers.end(), [](unsigned n) { return n > 255; })) {
        return std::nullopt;
    }
    const asio::ip::address_v4 address(
        {static_cast<unsigned char>(numbers[0]), static_cast<unsigned char>(numbers[1]),
         static_cast<unsigned char>(numbers[2]), static_cast<unsigned char>(numbers[3])});
    // The port comes as high byte and low byte: "127,0,0,1,19,137" gives 19 * 256 + 137 = 5001.
    return tcp::endpoint(address, static_cast<std::uint16_t>(numbers[4] << 8 | numbers[5]));
}

// One control connection: who logged in, where it stands, how the next transfer connects.
// Used on the device's strand only.
struct Session : std::enable_shared_from_this<Session> {
    explicit Session(tcp::socket socket)
        : control(std::move(socket)), pauseTimer(control.get_executor()) {}

    tcp::socket control;
    asio::steady_timer pauseTimer;  // the device's pauses before replies, blocks and QUIT
    std::string input;              // received bytes not yet taken as command lines
    // The name from the last USER, compared only when PASS arrives.
    std::string user;
    bool loggedIn = false;
    // A resolved device path, so it starts with "/". CWD replaces it only once the new folder was
    // found on disk.
    std::string folder = "/";
    // Type A until the client sends TYPE, as FTP prescribes.
    bool ascii = true;
    // At most one of passive and active is set, as PORT and PASV each clear the other; openData()
    // relies on this to choose between accepting and connecting.
    std::optional<tcp::acceptor> passive;
    std::optional<tcp::endpoint> active;
    std::optional<tcp::socket> data;  // the data connection being opened or in use
    bool awaitingData = false;        // while the data connection is being opened
};

// Closing makes a pending accept, connect, read or write finish with an error, which wakes the
// coroutine waiting for it. The objects themselves stay in place, because that coroutine still
// uses them and resets them when it is done.
void closeData(Session& session) {
    std::error_code ignored;
    if (session.passive) {
        session.passive->close(ignored);
    }
    if (session.data) {
        session.data->close(ignored);
    }
}

}  // namespace

// Shared by the device and its sessions: a session may still be ending when the device is
// destroyed on a running loop.
struct FtpDevice::Impl : std::enable_shared_from_this<Impl> {
    // Members are initialised in the order of their declaration: m_options takes over
    // deviceOptions first, and m_faults then copies its starting value from there.
    Impl(IoLoop& loop, FtpDeviceOptions deviceOptions)
        : m_context(loop.context()),
          m_strand(asio::make_strand(m_context)),
          m_options(std::move(deviceOptions)),
          m_faults(m_options.faults),
          m_listener(m_context, [this](tcp::socket socket) { startSession(std::move(socket)); }) {}

    // Listens; apart from the constructor, as a session holds the device by a shared pointer.
    void start() {
        std::error_code ec;
        std::filesystem::create_directories(m_options.root / "C:" / "www", ec);
        // Without the folder the device does not listen at all: the port stays 0 and the error
        // text tells why.
        if (ec) {
            m_error =
                "cannot create " + (m_options.root / "C:" / "www").string() + ": " + ec.message();
            return;
        }
        m_port = m_listener.listen(m_options.listenAddress, m_options.listenPort, m_error);
    }

    // A connect is refused once it returns; the sessions are cut on the strand soon after.
    void stop() {
        m_listener.close();
        // The sessions' sockets and timers belong to the strand, so they are not closed on the
        // caller's thread. The captured pointer keeps this object alive until the posted call has
        // run.
        asio::post(m_strand, [self = shared_from_this()] { self->endSessions(); });
    }

    void endSessions() {
        // Set before anything is closed, so that a session woken by the cancelled timer finds it
        // in pause() and ends. The woken coroutines resume later on the strand, so none removes
        // itself from m_sessions during the loop.
        m_stopped = true;
        for (Session* session : m_sessions) {
            std::error_code ignored;
            session->control.close(ignored);
            session->pauseTimer.cancel();
            closeData(*session);
        }
    }

    void startSession(tcp::socket socket) {
        auto session = std::make_shared<Session>(std::move(socket));
        // The spawned function holds both the device and the session, so neither is destroyed
        // while the coroutine runs, even if the FtpDevice is already gone.
        asio::co_spawn(
            m_strand,
            [self = shared_from_this(), session] { return self->serve(std::move(session)); },
            asio::detached);
    }

    FtpFaults currentFaults() const {
        // Returns a copy, so a caller works with one consistent set of faults even when
        // setFaults() replaces them a moment later.
        const std::lock_guard lock(m_mutex);
        return m_faults;
    }

    void record(const std::string& line) {
        {
            const std::lock_guard lock(m_mutex);
            m_commands.push_back(line);
        }
        // Called after the lock is released, so the callback may itself use commands() or
        // setFaults(), which take the same mutex.
        if (m_options.onCommand) {
            m_options.onCommand(line);
        }
    }

    // Where a device path lies on disk. With names that ignore letter case, each part that is
    // not there as written takes the first entry whose name differs only in case.
    std::filesystem::path diskPath(const std::string& devicePath) const {
        std::filesystem::path disk = m_options.root;
        // relative_path() drops the leading "/". An absolute right-hand side would replace the
        // root folder instead of extending it.
        for (const auto& part : std::filesystem::path(devicePath).relative_path()) {
            std::error_code ec;
            std::filesystem::path next = disk / part;
            // A name that exists as written wins, and the folder is searched only without one. If
            // nothing matches, the part stays as the client wrote it, which lets STOR create a new
            // file. An unreadable folder sets the error code and gives no entries.
            if (m_options.caseInsensitiveNames && !std::filesystem::exists(next, ec)) {
                for (const auto& entry : std::filesystem::directory_iterator(disk, ec)) {
                    if (upper(entry.path().filename().string()) == upper(part.string())) {
                        next = entry.path();
                        break;
                    }
                }
            }
            disk = std::move(next);
        }
        return disk;
    }

    // False when the device stopped meanwhile: the session ends then.
    awaitable<bool> pause(Session& session, std::chrono::milliseconds delay) {
        // A zero delay does not suspend at all. The check of m_stopped is needed before waiting
        // too: endSessions() cancels each timer once, so a wait started after that would run its
        // full length.
        if (delay.count() > 0 && !m_stopped) {
            session.pauseTimer.expires_after(delay);
            std::error_code cancelled;
            // The error is taken into a variable so that a cancelled wait does not throw. Whether
            // the session goes on is decided by m_stopped alone.
            co_await session.pauseTimer.async_wait(asio::redirect_error(use_awaitable, cancelled));
        }
        co_return !m_stopped;
    }

    // The pause before a block of a data connection: the slow switch's delay, and as long as
    // data are held. Empty when the device stopped meanwhile.
    awaitable<std::optional<FtpFaults>> beforeBlock(Session& session) {
        FtpFaults now = currentFaults();
        // Waits in short steps and reads the faults again after each, so a setFaults() from
        // another thread releases the data. The block delay then comes from the newest faults, not
        // from those in force when the hold began.
        while (now.holdData) {
            if (!co_await pause(session, kHoldPoll)) {
                co_return std::nullopt;
            }
            now = currentFaults();
        }
        if (!co_await pause(session, now.blockDelay)) {
            co_return std::nullopt;
        }
        co_return now;
    }

    awaitable<bool> reply(Session& session, const std::string& text) {
        if (!co_await pause(session, currentFaults().replyDelay)) {
            co_return false;
        }
        // A local of the coroutine, so the bytes stay valid while the write is suspended. The text
        // may hold several lines with their own line ends; only the last one is added here.
        const std::string line = text + "\r\n";
        std::error_code ec;
        co_await asio::async_write(session.control, asio::buffer(line),
                                   asio::redirect_error(use_awaitable, ec));
        co_return !ec;
    }

    awaitable<std::optional<std::string>> readCommand(Session& session) {
        std::error_code ec;
        // The length covers the line and its CRLF, but the buffer may hold more. From
        // "PWD\r\nQUIT\r\n" the length is 5, the line is "PWD", and "QUIT\r\n" stays in the input
        // for the next call.
        const std::size_t length =
            co_await asio::async_read_until(session.control, asio::dynamic_buffer(session.input),
                                            "\r\n", asio::redirect_error(use_awaitable, ec));
        if (ec) {
            co_return std::nullopt;
        }
        std::string line = session.input.substr(0, length - 2);
        session.input.erase(0, length);
        co_return line;
    }

    // The session is known to endSessions() while it runs.
    awaitable<void> serve(std::shared_ptr<Session> session) {
        m_sessions.insert(session.get());
        // A guard object instead of a plain erase after the await, so the session leaves the set
        // also when converse() throws. The set holds bare pointers, which must not outlast their
        // sessions.
        const struct Leave {
            std::set<Session*>& sessions;
            Session* session;
            ~Leave() { sessions.erase(session); }
        } leave{m_sessions, session.get()};
        co_await converse(*session);
    }

    awaitable<void> converse(Session& session) {
        // The dash after the first 220 opens a multi-line reply and the space after the second
        // ends it, so a client has to read both lines as one greeting.
        if (!co_await reply(session, "220-RX-5 FTP server\r\n220 Ready.")) {
            co_return;
        }
        for (;;) {
            const auto line = co_await readCommand(session);
            if (!line) {
                co_return;
            }
            const std::size_t space = line->find(' ');
            // Without a space the position is npos and the whole line is the verb. "cwd www" gives
            // "CWD" and "www"; only the verb is put in upper case, as the argument may be a name.
            const std::string verb = upper(line->substr(0, space));
            const std::string argument = space == std::string::npos ? "" : line->substr(space + 1);
            // This pause comes before record(), so the command record shows QUIT only when the
            // delay is over, and not at all if the device stops during it.
            if (verb == "QUIT" && !co_await pause(session, currentFaults().quitDelay)) {
                co_return;
            }
            // Recorded before the answer is worked out: a client that has its reply finds the
            // command in commands(), and a callback that changes the faults affects the reply to
            // this very command.
            record(*line);
            if (verb == "QUIT") {
                co_await reply(session, "221 Goodbye.");
                co_return;
            }
            if (!co_await answer(session, verb, argument)) {
                co_return;
            }
        }
    }

    // Carries out one command and returns whether the session goes on. A refused command still
    // returns true; false means that a reply could not be sent or that the device stopped.
    awaitable<bool> answer(Session& session, const std::string& verb, const std::string& argument) {
        if (verb == "USER") {
            session.user = argument;
            session.loggedIn = false;
            co_return co_await reply(session, "331 Password required.");
        }
        if (verb == "PASS") {
            // Any user name gets a 331, so a wrong one shows only here, with the same reply as a
            // wrong password. A failed PASS also ends an earlier login.
            session.loggedIn = !currentFaults().refuseLogin && session.user == m_options.user &&
                               argument == m_options.password;
            co_return co_await reply(session,
                                     session.loggedIn ? "230 Logged in." : "530 Login incorrect.");
        }
        // Stands after USER and PASS, which must work without a login, and before everything else.
        // An unknown command therefore gets 530 before the login and 502 after it.
        if (!session.loggedIn) {
            co_return co_await reply(session, "530 Please log in.");
        }
        if (verb == "PWD") {
            co_return co_await reply(
                session, "257 " + quotedFolder(session.folder) + " is the current folder.");
        }
        if (verb == "CWD") {
            const std::string folder = resolvePath(session.folder, argument);
            std::error_code ec;
            if (!std::filesystem::is_directory(diskPath(folder), ec)) {
                co_return co_await reply(session, "550 No such folder.");
            }
            // The folder keeps the client's spelling, also when diskPath() matched a name in
            // another letter case, so PWD returns what the client asked for.
            session.folder = folder;
            co_return co_await reply(session, "250 Folder changed.");
        }
        if (verb == "TYPE") {
            const std::string type = upper(argument);
            if (type != "A" && type != "A N" && type != "I" && type != "L 8") {
                co_return co_await reply(session, "504 Type not supported.");
            }
            // "A" and "A N" turn line end conversion on; "I" and "L 8" both mean bytes passed on
            // unchanged.
            session.ascii = type[0] == 'A';
            co_return co_await reply(session, "200 Type set.");
        }
        if (verb == "PORT") {
            // Dropped even if the new address turns out bad. After a 501 neither way is prepared,
            // and the next transfer is answered with 425.
            session.passive.reset();
            session.active = loopbackPort(argument);
            co_return co_await reply(
                session, session.active ? "200 PORT command successful." : "501 Bad PORT address.");
        }
        if (verb == "PASV") {
            co_return co_await enterPassive(session);
        }
        if (verb == "LIST" || verb == "STOR" || verb == "RETR") {
            co_return co_await transfer(session, verb, argument);
        }
        co_return co_await reply(session, "502 Command not implemented.");
    }

    awaitable<bool> enterPassive(Session& session) {
        session.active.reset();
        // Replaces, and so closes, the listening socket of an earlier PASV that was never used.
        session.passive.emplace(m_context);
        std::error_code ec;
        // Port 0 lets the system pick a free port, which is read back below for the reply.
        const tcp::endpoint local(asio::ip::make_address(m_options.listenAddress), 0);
        session.passive->open(local.protocol(), ec);
        if (!ec && currentFaults().blockDelay.count() > 0) {
            // Set before listen(), because accepted sockets take their receive buffer size from
            // the listening one.
            session.passive->set_option(asio::socket_base::receive_buffer_size(kSlowSocketBuffer),
                                        ec);
        }
        if (!ec) {
            session.passive->bind(local, ec);
        }
        if (!ec) {
            session.passive->listen(1, ec);
        }
        if (ec) {
            session.passive.reset();
            co_return co_await reply(session, "425 Cannot open a passive port.");
        }
        // The 227 reply has room for four address bytes only, so the listen address must be an
        // IPv4 one; to_v4() throws for any other. The port is split into two bytes: 50000 is sent
        // as 195,80, since 195 * 256 + 80 = 50000.
        const auto bytes = local.address().to_v4().to_bytes();
        const unsigned port = session.passive->local_endpoint().port();
        co_return co_await reply(
            session, "227 Entering Passive Mode (" + std::to_string(bytes[0]) + "," +
                         std::to_string(bytes[1]) + "," + std::to_string(bytes[2]) + "," +
                         std::to_string(bytes[3]) + "," + std::to_string(port >> 8) + "," +
                         std::to_string(port & 0xFF) + ").");
    }

    // Opens the data connection announced by the last PORT or PASV as session.data; each serves
    // one transfer. False when it could not be opened in time.
    awaitable<bool> openData(Session& session) {
        // Taken out at once, so the address serves a single transfer and the next one needs a new
        // PORT.
        const std::optional<tcp::endpoint> active = std::exchange(session.active, std::nullopt);
        session.awaitingData = true;
        asio::steady_timer guard(m_context, kDataConnectionWait);
        guard.async_wait(asio::bind_executor(
            m_strand, [held = session.shared_from_this()](const std::error_code& expired) {
                // Cancelling the timer cannot call back a handler that is already queued. The flag
                // keeps such a late one from closing a data connection that is open by then. The
                // handler is bound to the strand because it touches the session.
                if (!expired && held->awaitingData) {
                    closeData(*held);
                }
            }));
        std::error_code ec;
        if (session.passive) {
            // Accepted into a socket of its own: the accept completes off the strand, where
            // the session's own socket must not be touched.
            tcp::socket accepted =
                co_await session.passive->async_accept(asio::redirect_error(use_awaitable, ec));
            session.passive.reset();
            if (!ec) {
                session.data.emplace(std::move(accepted));
            }
        } else {
            session.data.emplace(m_context);
            // Opened by hand rather than by the connect, so that the small receive buffer is in
            // place before the connection is made. The address is IPv4, as loopbackPort() gives no
            // other.
            session.data->open(tcp::v4(), ec);
            if (!ec && currentFaults().blockDelay.count() > 0) {
                session.data->set_option(asio::socket_base::receive_buffer_size(kSlowSocketBuffer),
                                         ec);
            }
            if (!ec) {
                co_await session.data->async_connect(*active,
                                                     asio::redirect_error(use_awaitable, ec));
            }
        }
        session.awaitingData = false;
        guard.cancel();
        if (ec) {
            session.data.reset();
            co_return false;
        }
        co_return true;
    }

    awaitable<bool> transfer(Session& session, const std::string& verb,
                             const std::string& argument) {
        if (!session.passive && !session.active) {
            co_return co_await reply(session, "425 Use PORT or PASV first.");
        }
        const bool listing = verb == "LIST";
        // LIST takes no options here; "LIST -l" lists the current folder.
        const bool named = !argument.empty() && argument[0] != '-';
        // Only LIST treats an argument with a leading dash as an option; for STOR and RETR it is a
        // name. An empty name resolves to the current folder, which RETR then refuses because it
        // is not a regular file.
        const std::string devicePath =
            named || !listing ? resolvePath(session.folder, argument) : session.folder;
        const std::filesystem::path disk = diskPath(devicePath);
        std::error_code ec;
        // LIST needs a folder and RETR a regular file, but STOR may create its file and needs only
        // the folder around it.
        const bool usable = listing ? std::filesystem::is_directory(disk, ec)
                            : verb == "RETR"
                                ? std::filesystem::is_regular_file(disk, ec)
                                : std::filesystem::is_directory(disk.parent_path(), ec);
        if (!usable) {
            // A refused transfer uses up the prepared connection as well, so the client has to
            // send PORT or PASV again.
            session.passive.reset();
            session.active.reset();
            co_return co_await reply(session, "550 No such file or folder.");
        }
        // Sent before the data connection is accepted or made, so a reply delay also holds back
        // the opening of that connection.
        if (!co_await reply(session, "150 Opening data connection.")) {
            co_return false;
        }
        if (!co_await openData(session)) {
            co_return co_await reply(session, "425 Cannot open the data connection.");
        }
        bool complete = false;
        if (listing) {
            // Not converted, because listLine() already ends its lines with CRLF. RETR below reads
            // the whole file first, so changes made to it during a slow transfer are not sent.
            complete = co_await sendBytes(session, listFolder(disk), false);
        } else if (verb == "RETR") {
            std::ifstream file(disk, std::ios::binary);
            complete = co_await sendBytes(
                session,
                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
                session.ascii);
        } else {
            complete = co_await receiveFile(session, disk);
        }
        // Closes the data connection before the final reply and its delay. For LIST and RETR this
        // close is what tells the client that the data are complete.
        session.data.reset();
        co_return co_await reply(session, complete ? "226 Transfer complete."
                                                   : "426 Connection closed; transfer aborted.");
    }

    std::string listFolder(const std::filesystem::path& folder) const {
        std::vector<std::filesystem::directory_entry> entries;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            entries.push_back(entry);
        }
        // The order in which a folder gives its entries is unspecified; sorting makes the listing
        // the same each time.
        std::sort(entries.begin(), entries.end());
        std::string text;
        for (const auto& entry : entries) {
            text += listLine(m_options.listFormat, entry);
        }
        return text;
    }

    // Sends in blocks, type A with LF as CRLF; false when the connection broke or was dropped.
    awaitable<bool> sendBytes(Session& session, const std::string& bytes, bool ascii) {
        std::string wire;
        if (ascii) {
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // An LF that already follows a CR is left alone, so "a\nb\r\n" becomes
                // "a\r\nb\r\n". The test for the first position keeps the look back inside the
                // string.
                if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
                    wire += '\r';
                }
                wire += bytes[i];
            }
        }
        const std::string_view out = ascii ? std::string_view(wire) : std::string_view(bytes);
        std::size_t sent = 0;
        while (sent < out.size()) {
            const auto now = co_await beforeBlock(session);
            if (!now) {
                co_return false;
            }
            std::size_t count = std::min(kBlockSize, out.size() - sent);
            if (now->dropDataAfter) {
                // With a limit of 1500 and enough data, the blocks are 1024 and 476 bytes, and the
                // next count of 0 drops the connection. The inner min() keeps the subtraction from
                // wrapping when the limit is lowered below what was already sent. Data of exactly
                // 1500 bytes still complete, as the loop ends first.
                count = std::min(count, *now->dropDataAfter - std::min(sent, *now->dropDataAfter));
                if (count == 0) {
                    co_return false;
                }
            }
            std::error_code ec;
            co_await asio::async_write(*session.data, asio::buffer(out.substr(sent, count)),
                                       asio::redirect_error(use_awaitable, ec));
            if (ec) {
                co_return false;
            }
            sent += count;
        }
        co_return true;
    }

    // Stores what arrives, type A with CRLF as LF; false when the connection broke or was
    // dropped (the file keeps what arrived).
    awaitable<bool> receiveFile(Session& session, const std::filesystem::path& disk) {
        // Empties an existing file before the first byte arrives, so its old content is gone even
        // if the transfer breaks at once.
        std::ofstream file(disk, std::ios::binary | std::ios::trunc);
        std::array<char, kBlockSize> block{};
        std::size_t receivedBytes = 0;
        // A CR held back until the next byte tells whether it belongs to a CRLF. It lives outside
        // the loop because the two bytes may arrive in different blocks.
        bool crPending = false;
        for (;;) {
            const auto now = co_await beforeBlock(session);
            // Checked between reads, so the last block is stored whole: with a limit of 1500 and
            // full blocks, 2048 bytes arrive before the drop. Unlike in sendBytes(), a file of
            // exactly the limit's size is dropped too.
            if (!now || (now->dropDataAfter && receivedBytes >= *now->dropDataAfter)) {
                co_return false;
            }
            std::error_code ec;
            const std::size_t count = co_await session.data->async_read_some(
                asio::buffer(block), asio::redirect_error(use_awaitable, ec));
            // The client ends a STOR by closing the data connection, so this is the normal end. A
            // CR still held back was the last byte and is written now, and the flush turns a
            // failed disk write into a 426.
            if (ec == asio::error::eof) {
                if (crPending) {
                    file.put('\r');
                }
                co_return static_cast<bool>(file.flush());
            }
            if (ec) {
                co_return false;
            }
            receivedBytes += count;
            if (!session.ascii) {
                file.write(block.data(), static_cast<std::streamsize>(count));
                continue;
            }
            for (std::size_t i = 0; i < count; ++i) {
                // From "a\r\r\nb" the first CR is written when the second one arrives, the second
                // is swallowed by the LF, and the file gets "a\r\nb".
                if (crPending && block[i] != '\n') {
                    file.put('\r');
                }
                crPending = block[i] == '\r';
                if (!crPending) {
                    file.put(block[i]);
                }
            }
        }
    }

    asio::io_context& m_context;
    // Runs every session of this device, one step at a time, and endSessions().
    const asio::strand<asio::io_context::executor_type> m_strand;
    // Constant, so any thread may read it without the lock. Its faults are only the starting
    // value; the current ones are in m_faults.
    const FtpDeviceOptions m_options;
    mutable std::mutex m_mutex;  // guards m_faults and m_commands
    FtpFaults m_faults;
    std::vector<std::string> m_commands;
    TcpListener m_listener;
    std::uint16_t m_port = 0;  // set by start(), then constant
    std::string m_error;       // set by start(), then constant
    // Used on m_strand only.
    bool m_stopped = false;
    std::set<Session*> m_sessions;
};

// The device brings its own loop here, which has to exist before Impl is built on its context.
FtpDevice::FtpDevice(FtpDeviceOptions options)
    : m_ownLoop(std::make_unique<IoLoop>()),
      m_impl(std::make_shared<Impl>(*m_ownLoop, std::move(options))) {
    m_impl->start();
}

// With a borrowed loop m_ownLoop stays empty, which tells the destructor to leave the loop running
// for its other users.
FtpDevice::FtpDevice(IoLoop& loop, FtpDeviceOptions options)
    : m_impl(std::make_shared<Impl>(loop, std::move(options))) {
    m_impl->start();
}

FtpDevice::~FtpDevice() {
    m_impl->stop();
    // On a borrowed loop the sessions may end after this object is gone; their shared pointers
    // keep Impl alive until then.
    if (m_ownLoop) {
        m_ownLoop->stop();
    }
}

std::uint16_t FtpDevice::port() const {
    return m_impl->m_port;
}

std::string FtpDevice::errorText() const {
    return m_impl->m_error;
}

std::filesystem::path FtpDevice::wwwFolder() const {
    return m_impl->m_options.root / "C:" / "www";
}

// Takes effect at the next reply or block, also in a transfer that is already running.
void FtpDevice::setFaults(const FtpFaults& faults) {
    const std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_faults = faults;
}

std::vector<std::string> FtpDevice::commands() const {
    const std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_commands;
}

}  // namespace devsim
