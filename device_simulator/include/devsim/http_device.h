#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devsim/io_loop.h"

namespace devsim {

// One request as the device read it: the head up to the empty line, then a Content-Length body.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string head;  // request line and header lines, including the closing empty line
    std::string body;
};

// What a route answers, before the fault switches act on it.
struct HttpReply {
    std::string statusLine = "HTTP/1.1 200 OK";
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Length is added
    std::string body;
};

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// Ways a misbehaving device answers. Each switch acts on every request read after it was set.
struct HttpFaults {
    bool keepOpen = false;           // after the reply the connection stays open until the
                                     // client closes it or the device stops
    bool silent = false;             // the request is read and never answered
    bool closeWithoutReply = false;  // the connection is closed once the request is read
    bool resetWithoutReply = false;  // the connection is reset once the request is read
    std::string rawStatusLine;       // non-empty: sent instead of the status line and its CR LF
    std::size_t bodySize = 0;        // the body is padded with filler up to this many bytes
    std::size_t pieceSize = 0;       // non-zero: the reply goes out in pieces of this size,
    std::chrono::milliseconds pieceDelay{0};  // with this pause between two pieces
};

struct HttpDeviceOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 0;  // 0 picks a free port; see HttpDevice::port()
    HttpFaults faults;
    bool listenNow = true;  // false: serves nothing until listenAgain()
    // Called with every complete request as it is read, on a thread of the device's loop.
    std::function<void(const HttpRequest&)> onRequest{};
};

// The HTTP side of a simulated RX-5, one request per connection, served on an event loop. Routes
// are keyed by method and path ("GET /B/vyxparamRX5.txt"); a GET without a route is answered
// "HTTP/1.1 200 OK" with a short text body, anything else without a route with "HTTP/1.1 404 Not
// Found".
class HttpDevice final {
public:
    // A device on a loop of its own.
    explicit HttpDevice(HttpDeviceOptions options = {});
    // A device on `loop`, which its owner stops before destroying the device.
    HttpDevice(IoLoop& loop, HttpDeviceOptions options);
    ~HttpDevice();
    HttpDevice(const HttpDevice&) = delete;
    HttpDevice& operator=(const HttpDevice&) = delete;

    // The port the device listens on; 0 when it does not listen.
    std::uint16_t port() const;
    // False when the address could not be bound (for example, the port is in use); nothing is
    // served then, and errorText() says why. Also false after stopListening().
    bool listening() const;
    std::string errorText() const;

    // Thread-safe, also from a route handler: once it returns, a connect is refused, as by a
    // device that restarts; a reply already under way still goes out.
    void stopListening();
    // Thread-safe, also from a route handler: listens again, on this address and port. False
    // when it cannot (errorText() says why).
    bool listenAgain(const std::string& address, std::uint16_t port);

    // Thread-safe; replaces an earlier handler for the same method and path.
    void setRoute(const std::string& method, const std::string& path, HttpHandler handler);
    // Thread-safe: takes effect from the next request read.
    void setFaults(const HttpFaults& faults);

    // Every complete request read, oldest first.
    std::vector<HttpRequest> requests() const;
    // Every reply sent or being sent, byte for byte as it goes on the wire, oldest first.
    std::vector<std::string> replies() const;

private:
    struct Impl;
    std::unique_ptr<IoLoop> m_ownLoop;  // made by the first constructor only; outlives m_impl
    std::unique_ptr<Impl> m_impl;
};

}  // namespace devsim
