#include "http_exchange.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>

#include <asio/write.hpp>

#include "VyxHttpClient.h"

namespace vyx_http {
namespace {

using asio::ip::tcp;

// One call's exchange. All handlers run on the calling thread inside the loop's run().
class Exchange final {
public:
    explicit Exchange(HttpExchangeState& state) : m_state(state) {}

    int run() {
        m_state.connectionState = 0;
        // A loop that ran out of work earlier is stopped until it is restarted.
        m_state.eventLoop->context.restart();
        startConnection();
        m_state.eventLoop->context.run();
        return m_result;
    }

private:
    tcp::socket& socket() { return *m_state.socket; }
    asio::steady_timer& timer() { return m_state.eventLoop->timer; }

    // A dotted address is taken as it is; only a name goes through the resolver.
    bool resolve(tcp::endpoint& target) {
        const char* host = m_state.host.data();
        std::error_code error;
        const auto address = asio::ip::make_address_v4(host, error);
        if (!error) {
            target = tcp::endpoint(address, m_state.port);
            return true;
        }
        tcp::resolver resolver(m_state.eventLoop->context);
        const auto results = resolver.resolve(tcp::v4(), host, std::to_string(m_state.port),
                                              tcp::resolver::numeric_service, error);
        if (error || results.empty()) {
            return false;
        }
        target = results.begin()->endpoint();
        return true;
    }

    void startConnection() {
        tcp::endpoint target;
        if (!resolve(target)) {
            end(kConnectionError);
            return;
        }
        std::error_code error;
        m_state.socket.emplace(m_state.eventLoop->context);
        socket().open(tcp::v4(), error);
        if (error) {
            end(kConnectionError);
            return;
        }
        m_state.connectionState = 1;
        socket().async_connect(
            target, [this](const std::error_code& connectError) { onConnected(connectError); });
    }

    void onConnected(const std::error_code& error) {
        if (m_ended) {
            return;
        }
        if (error) {
            end(kConnectionError);
            return;
        }
        // The time-out covers only the exchange, not the connection attempt.
        timer().expires_after(std::chrono::seconds(m_state.timeout));
        timer().async_wait([this](const std::error_code& timerError) {
            if (!timerError && !m_ended) {
                end(kOk);  // a time-out ends the exchange exactly like the device's close
            }
        });
        m_state.kept = 0;
        if (m_state.requestLength > 0) {
            asio::async_write(socket(), asio::buffer(m_state.request.data(), m_state.requestLength),
                              [this](const std::error_code& sendError, std::size_t) {
                                  if (sendError && !m_ended) {
                                      end(kSendError);
                                  }
                              });
        }
        readNext();
    }

    void readNext() {
        socket().async_read_some(
            asio::buffer(m_read),
            [this](const std::error_code& error, std::size_t count) { onRead(error, count); });
    }

    void onRead(const std::error_code& error, std::size_t count) {
        if (m_ended) {
            return;
        }
        if (error == asio::error::eof) {
            end(kOk);  // the device closed after everything it sent was read
            return;
        }
        if (error) {
            end(kReceiveError);
            return;
        }
        // A read that no longer fits is dropped whole, and so is every read after it: the
        // response stays the bytes received in a row from its start, never two pieces that
        // were not adjacent. Reading goes on until the close or the time-out ends the exchange.
        const auto kept = static_cast<std::size_t>(m_state.kept);
        if (!m_dropping && kept + count < kBufferSize) {
            std::memcpy(m_state.response.data() + kept, m_read.data(), count);
            m_state.kept = static_cast<std::int32_t>(kept + count);
        } else {
            m_dropping = true;
        }
        readNext();
    }

    // Stops the timer and closes the connection; the handlers still queued see m_ended and
    // return, after which run() comes back.
    void end(int result) {
        m_ended = true;
        m_result = result;
        timer().cancel();
        if (m_state.connectionState == 1) {
            std::error_code ignored;
            socket().shutdown(tcp::socket::shutdown_both, ignored);
            socket().close(ignored);
        }
    }

    HttpExchangeState& m_state;
    std::array<char, kBufferSize> m_read;  // one read, appended or dropped whole
    bool m_ended = false;
    bool m_dropping = false;  // a read was dropped: nothing more is appended
    int m_result = kOk;
};

// The socket exists only for one call; the loop stays for the thread's next call, unless the
// call ended in an exception, which may have left handlers of this call queued in it.
class CallScope final {
public:
    explicit CallScope(HttpExchangeState& state) : m_state(state) {}
    ~CallScope() {
        m_state.socket.reset();
        if (!m_completed) {
            m_state.eventLoop.reset();
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    void completed() { m_completed = true; }

private:
    HttpExchangeState& m_state;
    bool m_completed = false;
};

}  // namespace

int runExchange(HttpExchangeState& state) {
    CallScope scope(state);
    try {
        if (!state.eventLoop) {
            state.eventLoop.emplace();
        }
        Exchange exchange(state);
        const int result = exchange.run();
        scope.completed();
        return result;
    } catch (const std::exception&) {
        return kInternalError;
    }
}

}  // namespace vyx_http
