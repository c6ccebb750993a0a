/*
 * Simulates an HTTP server that answers one request per connection, from a handler set for that
 * method and target or with a default text. A session collects bytes until parseRequest() finds a
 * whole request, passes it to DeviceState, which records it and composes the reply, then sends
 * that reply whole or in pieces and waits for the client to close. The faults are copied once per
 * request, so a change does not touch a reply already under way. DeviceState and the listening
 * state have a mutex each, as callers use them while the loop runs sessions.
 */
#include "devsim/http_device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include <asio.hpp>

#include "devsim/io_loop.h"
#include "tcp_listener.h"

namespace devsim {

namespace {

using asio::ip::tcp;

constexpr std::size_t kMaxHeadSize = 64 * 1024;    // a longer head is not a device request
constexpr std::size_t kMaxBodySize = 1024 * 1024;  // nor is a larger body
constexpr std::string_view kEndOfHead = "\r\n\r\n";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Returns an empty view for a text of blanks only. Past that check at least one other character
// exists, so the search from the end cannot fail.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The Content-Length of a head (0 when absent); nullopt when it is not a usable number.
std::optional<std::size_t> contentLength(std::string_view head) {
    // Skips the request line. The head must end with an empty line, as parseRequest() cuts it:
    // every line end is then found, and the last, empty line has no colon and ends the loop.
    std::size_t lineStart = head.find("\r\n") + 2;
    while (lineStart < head.size()) {
        const auto lineEnd = head.find("\r\n", lineStart);
        const auto line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos ||
            !equalsIgnoringCase(trimmed(line.substr(0, colon)), "Content-Length")) {
            continue;
        }
        const auto value = trimmed(line.substr(colon + 1));
        std::size_t length = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), length);
        // The whole value must be digits: "12abc" stops early, while "-5", an empty value and a
        // number too large for size_t give an error. The first Content-Length in the head decides.
        if (error != std::errc() || end != value.data() + value.size()) {
            return std::nullopt;
        }
        return length;
    }
    return 0;
}

// A complete request at the start of `received`, or nullopt while more bytes are needed.
// `malformed` is set when no request can come of these bytes.
std::optional<HttpRequest> parseRequest(const std::string& received, bool& malformed) {
    const auto headEnd = received.find(kEndOfHead);
    if (headEnd == std::string::npos) {
        // An unfinished head is normal while bytes are still arriving; only one that has outgrown
        // the limit is given up.
        malformed = received.size() > kMaxHeadSize;
        return std::nullopt;
    }
    HttpRequest request;
    request.head = received.substr(0, headEnd + kEndOfHead.size());
    const auto length = contentLength(request.head);
    if (!length || *length > kMaxBodySize) {
        malformed = true;
        return std::nullopt;
    }
    if (received.size() < request.head.size() + *length) {
        return std::nullopt;
    }
    // Takes exactly the announced length. Bytes after it are ignored, as a session answers a
    // single request.
    request.body = received.substr(request.head.size(), *length);
    const std::string_view requestLine(request.head.data(), request.head.find("\r\n"));
    const auto methodEnd = requestLine.find(' ');
    request.method = std::string(requestLine.substr(0, methodEnd));
    if (methodEnd != std::string_view::npos) {
        const auto targetStart = methodEnd + 1;
        // In "GET /a HTTP/1.1" the target starts at 4 and the next space is at 6, which gives
        // "/a". Without a second space the length becomes huge and substr() cuts it to the rest of
        // the line.
        request.target = std::string(
            requestLine.substr(targetStart, requestLine.find(' ', targetStart) - targetStart));
    }
    return request;
}

HttpReply defaultReply(const HttpRequest& request) {
    HttpReply reply;
    if (request.method != "GET") {
        reply.statusLine = "HTTP/1.1 404 Not Found";
        reply.body = "not found\n";
    } else {
        reply.body = "RX-5 simulated device: " + request.target + "\n";
    }
    reply.headers.emplace_back("Content-Type", "text/plain");
    return reply;
}

// Turns a reply into the bytes to send. The body size fault only lengthens a body and never cuts
// one: 5 bytes with a size of 8 get "fgh" added, the letters for positions 5 to 7.
std::string composeReply(HttpReply reply, const HttpFaults& faults) {
    // Filler that shows its own position, so a test can tell which bytes arrived.
    for (std::size_t i = reply.body.size(); i < faults.bodySize; ++i) {
        reply.body.push_back(static_cast<char>('a' + i % 26));
    }
    std::string text =
        faults.rawStatusLine.empty() ? reply.statusLine + "\r\n" : faults.rawStatusLine;
    for (const auto& [name, value] : reply.headers) {
        text += name + ": " + value + "\r\n";
    }
    // Counted after the filler was added, so the header agrees with the body that follows.
    text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    text += reply.body;
    return text;
}

// What one request gets: the faults in force when it was read, and the reply bytes if any.
struct Answer {
    HttpFaults faults;
    std::string reply;
};

// Routes, faults and the record of requests and replies, shared by the loop's threads and
// the callers of HttpDevice.
class DeviceState final {
public:
    DeviceState(HttpFaults faults, std::function<void(const HttpRequest&)> onRequest)
        : m_onRequest(std::move(onRequest)), m_faults(std::move(faults)) {}

    void setRoute(const std::string& method, const std::string& path, HttpHandler handler) {
        const std::lock_guard lock(m_mutex);
        // The key is the exact text, such as "GET /a", so a target with a query string needs a
        // route of its own. Setting a route again replaces its handler.
        m_routes[method + " " + path] = std::move(handler);
    }

    void setFaults(const HttpFaults& faults) {
        const std::lock_guard lock(m_mutex);
        m_faults = faults;
    }

    std::vector<HttpRequest> requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

    std::vector<std::string> replies() const {
        const std::lock_guard lock(m_mutex);
        return m_replies;
    }

    Answer answer(const HttpRequest& request) {
        // Runs before the lock is taken and before the faults and the route are looked up, so the
        // callback may call the device and can still change what this request gets.
        if (m_onRequest) {
            m_onRequest(request);
        }
        Answer answer;
        HttpHandler handler;
        {
            const std::lock_guard lock(m_mutex);
            answer.faults = m_faults;
            m_requests.push_back(request);
            const auto route = m_routes.find(request.method + " " + request.target);
            if (route != m_routes.end()) {
                // Copied, so the handler can run after the lock is released even if setRoute()
                // replaces it meanwhile.
                handler = route->second;
            }
        }
        const auto& faults = answer.faults;
        // The request is already on record, but no handler runs and no reply is recorded. The two
        // records can therefore differ in length, and an index in one need not match the other.
        if (faults.silent || faults.closeWithoutReply || faults.resetWithoutReply) {
            return answer;
        }
        // The handler runs unlocked: it may take its time or ask the device for its record.
        answer.reply = composeReply(handler ? handler(request) : defaultReply(request), faults);
        const std::lock_guard lock(m_mutex);
        // Recorded before the first byte is sent, so a client that has read its reply also finds
        // it in replies().
        m_replies.push_back(answer.reply);
        return answer;
    }

private:
    const std::function<void(const HttpRequest&)> m_onRequest;
    mutable std::mutex m_mutex;  // guards m_faults, m_routes, m_requests and m_replies
    HttpFaults m_faults;
    std::map<std::string, HttpHandler> m_routes;
    std::vector<HttpRequest> m_requests;
    std::vector<std::string> m_replies;
};

// One connection: read one request, answer it as the faults say, then wait for the client to
// close so that the client always reads the whole reply before the connection goes.
class HttpSession final : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, DeviceState& device)
        : m_socket(std::move(socket)), m_pause(m_socket.get_executor()), m_device(device) {}

    // Apart from the constructor, because shared_from_this() works only once a shared pointer owns
    // the session.
    void start() { readRequest(); }

private:
    void readRequest() {
        m_socket.async_read_some(
            asio::buffer(m_chunk),
            [self = shared_from_this()](const std::error_code& error, std::size_t count) {
                self->onRequestData(error, count);
            });
    }

    void onRequestData(const std::error_code& error, std::size_t count) {
        if (error) {
            close();
            return;
        }
        m_received.append(m_chunk.data(), count);
        bool malformed = false;
        auto request = parseRequest(m_received, malformed);
        // Closed without a reply, and the request does not appear in the record.
        if (malformed) {
            close();
        } else if (!request) {
            readRequest();
        } else {
            reply(m_device.answer(*request));
        }
    }

    // Carries out the faults in a fixed order: a reset wins over a plain close, and that over
    // silence.
    void reply(Answer answer) {
        m_faults = std::move(answer.faults);
        m_reply = std::move(answer.reply);
        std::error_code ignored;
        if (m_faults.resetWithoutReply) {
            // Lingering for zero seconds makes the close send a TCP reset instead of an orderly
            // end.
            m_socket.set_option(asio::socket_base::linger(true, 0), ignored);
            close();
        } else if (m_faults.closeWithoutReply) {
            // The client sees the end of the stream at once, while the socket stays open for
            // reading until the client closes too. A silent device sends not even this end.
            m_socket.shutdown(tcp::socket::shutdown_send, ignored);
            drain();
        } else if (m_faults.silent) {
            drain();
        } else {
            sendFrom(0);
        }
    }

    void sendFrom(std::size_t offset) {
        const std::size_t remaining = m_reply.size() - offset;
        // A piece size of 0 means everything in one write. With pieces of 40, a reply of 100 bytes
        // goes out as 40, 40 and 20. The write refers to m_reply, which must not change until it
        // is finished.
        const std::size_t size =
            m_faults.pieceSize == 0 ? remaining : std::min(m_faults.pieceSize, remaining);
        asio::async_write(
            m_socket, asio::buffer(m_reply.data() + offset, size),
            [self = shared_from_this(), next = offset + size](
                const std::error_code& error, std::size_t) { self->onPieceSent(error, next); });
    }

    void onPieceSent(const std::error_code& error, std::size_t next) {
        if (error) {
            close();
            return;
        }
        if (next == m_reply.size()) {
            // With keepOpen the client gets no end of stream and has to rely on Content-Length to
            // know that the reply is complete.
            if (!m_faults.keepOpen) {
                std::error_code ignored;
                m_socket.shutdown(tcp::socket::shutdown_send, ignored);
            }
            drain();
            return;
        }
        // The pause comes between pieces only, as the last one has already returned above.
        m_pause.expires_after(m_faults.pieceDelay);
        m_pause.async_wait([self = shared_from_this(), next](const std::error_code& error) {
            if (!error) {
                self->sendFrom(next);
            }
        });
    }

    // Reads and discards until the client closes; only then is the socket closed.
    void drain() {
        // Closing a TCP socket with unread input can reset the connection and cost the client the
        // rest of the reply, so whatever still arrives is read first.
        m_socket.async_read_some(
            asio::buffer(m_chunk),
            [self = shared_from_this()](const std::error_code& error, std::size_t) {
                if (error) {
                    self->close();
                } else {
                    self->drain();
                }
            });
    }

    void close() {
        std::error_code ignored;
        m_socket.close(ignored);
    }

    tcp::socket m_socket;
    asio::steady_timer m_pause;  // between two pieces of a slow reply
    // A plain reference, so no session may run any more once the device that owns the state is
    // destroyed.
    DeviceState& m_device;
    std::array<char, 4096> m_chunk{};
    std::string m_received;
    HttpFaults m_faults;
    std::string m_reply;
};

}  // namespace

struct HttpDevice::Impl {
    // Only the faults and the callback are moved out of the options; the listen settings are still
    // intact for the body below.
    Impl(IoLoop& loop, HttpDeviceOptions options)
        : m_state(std::move(options.faults), std::move(options.onRequest)),
          m_listener(loop.context(), [this](tcp::socket socket) {
              // Pieces of a slow reply go out one by one, not gathered.
              std::error_code ignored;
              socket.set_option(tcp::no_delay(true), ignored);
              std::make_shared<HttpSession>(std::move(socket), m_state)->start();
          }) {
        if (options.listenNow) {
            listen(options.listenAddress, options.listenPort);
        } else {
            m_error = "not listening";
        }
    }

    bool listen(const std::string& address, std::uint16_t port) {
        const std::lock_guard lock(m_listenMutex);
        m_port = m_listener.listen(address, port, m_error);
        // Port 0 stands for not listening, so it also serves as the sign of failure; m_error then
        // holds the reason.
        return m_port != 0;
    }

    void stopListening() {
        const std::lock_guard lock(m_listenMutex);
        m_listener.close();
        // Changed under the same lock as the listener, so port() cannot return the old number once
        // stopListening() is through.
        m_port = 0;
        m_error = "not listening";
    }

    std::uint16_t port() const {
        const std::lock_guard lock(m_listenMutex);
        return m_port;
    }

    std::string errorText() const {
        const std::lock_guard lock(m_listenMutex);
        return m_error;
    }

    DeviceState m_state;               // the sessions refer to it
    mutable std::mutex m_listenMutex;  // guards m_port and m_error, and orders listen and stop
    std::uint16_t m_port = 0;
    std::string m_error;
    // Declared after m_state, so the state its callback hands to new sessions exists before the
    // listener does.
    TcpListener m_listener;
};

HttpDevice::HttpDevice(HttpDeviceOptions options)
    : m_ownLoop(std::make_unique<IoLoop>()),
      m_impl(std::make_unique<Impl>(*m_ownLoop, std::move(options))) {}

HttpDevice::HttpDevice(IoLoop& loop, HttpDeviceOptions options)
    : m_impl(std::make_unique<Impl>(loop, std::move(options))) {}

HttpDevice::~HttpDevice() {
    // Stopping its own loop ends every session, so that they can go with the device.
    if (m_ownLoop) {
        m_ownLoop->stop();
    }
}

std::uint16_t HttpDevice::port() const {
    return m_impl->port();
}

bool HttpDevice::listening() const {
    // There is no separate flag: m_error must be empty exactly while the device listens, which is
    // why stopListening() puts a text there.
    return m_impl->errorText().empty();
}

std::string HttpDevice::errorText() const {
    return m_impl->errorText();
}

void HttpDevice::stopListening() {
    m_impl->stopListening();
}

// Routes, faults and both records live in the state, not in the listener, so they carry over from
// before the stop.
bool HttpDevice::listenAgain(const std::string& address, std::uint16_t port) {
    return m_impl->listen(address, port);
}

void HttpDevice::setRoute(const std::string& method, const std::string& path, HttpHandler handler) {
    m_impl->m_state.setRoute(method, path, std::move(handler));
}

void HttpDevice::setFaults(const HttpFaults& faults) {
    m_impl->m_state.setFaults(faults);
}

// A copy made under the lock, which requests arriving later do not change.
std::vector<HttpRequest> HttpDevice::requests() const {
    return m_impl->m_state.requests();
}

std::vector<std::string> HttpDevice::replies() const {
    return m_impl->m_state.replies();
}

}  // namespace devsim
