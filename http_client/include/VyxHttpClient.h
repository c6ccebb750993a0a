#pragma once

// VyxHttpClient: one HTTP exchange with an RX-5 device per call.

#include <cstddef>
#include <cstdint>

// Result codes of VyxHttpClient_Com.
namespace vyx_http {
inline constexpr int kOk = 0;                // response accepted and copied
inline constexpr int kParameterError = -1;   // an argument was refused; nothing was touched
inline constexpr int kSocketError = -2;      // never returned; kept for the callers' tables
inline constexpr int kConnectionError = -3;  // name resolution, socket or connection failed
inline constexpr int kSendError = -4;        // sending the request failed
inline constexpr int kTimeoutError = -5;     // never returned: a time-out ends like a close
inline constexpr int kReceiveError = -6;     // reading the response failed
inline constexpr int kResponseError = -7;    // nothing usable received (see the status line rule)
inline constexpr int kMemoryError = -8;      // no exchange record for the calling thread
inline constexpr int kInternalError = -10;   // the thread's event loop could not be set up or run

inline constexpr std::uint16_t kMaxRequestLength = 10240;
inline constexpr std::uint16_t kMaxResponseLength = 10239;
inline constexpr std::uint16_t kMaxTimeoutSeconds = 20;
inline constexpr std::size_t kMaxHostLength = 127;
}  // namespace vyx_http

extern "C" {

// Connects to host:port, sends the request as given, collects everything the device sends until
// it closes the connection or the time-out expires, and hands the whole response (status line,
// headers and body) back if its status line holds "200" and ends in "OK" or "ok".
//
// host         zero-terminated host name or dotted IPv4 address; not empty, at most 127
//              characters. A dotted address is used as it is, a name is resolved.
// port         TCP port of the device; 0 is refused.
// request      the complete request exactly as it goes on the wire (request line, headers, the
//              empty line and any body); must not be null; need not be zero-terminated.
// request_len  number of request bytes, 0 to 10240. With 0 nothing is sent and the call waits
//              for the device's close or the time-out.
// response     caller's buffer of at least 10239 bytes; must not be null. Written only on
//              success, without a terminating zero: pass a zero-filled 10240-byte buffer to
//              get a terminated text.
// response_len out: set to 0 once the arguments are accepted and the thread's record exists;
//              on success the number of response bytes copied (at most 10239). A longer
//              response is cut where a read no longer fits: what is copied (and judged) is
//              always its start as received, never later bytes joined onto it.
// timeout      seconds to wait for the end of the response once connected, 0 to 20. When it
//              expires the exchange ends as if the device had closed, so a device that keeps
//              the connection open after its reply still gives 0.
//
// Result: 0 (vyx_http::kOk) on success, otherwise
//   -1  an argument is out of range (empty or null host, host over 127 characters, port 0,
//       null request or response, request_len over 10240, timeout over 20);
//       response_len and the current directory are left untouched
//   -3  the host could not be resolved, the socket could not be created or the connection
//       failed (refused, unreachable, or the system's own connect time-out)
//   -4  sending failed
//   -6  receiving failed (for example the connection was reset)
//   -7  the response is unusable: nothing received, no CR within the first 129 bytes, a
//       status line over 128 bytes, an empty status line, no "200" in it, or it does not end
//       in exactly "OK" or "ok"
//   -8  the calling thread's exchange record could not be created; response_len untouched
//   -10 the calling thread's event loop could not be set up (no descriptor or memory left),
//       or its wait failed
// -2 and -5 are never returned. On every failure the response buffer is left unwritten.
//
// Side effect: every accepted call makes the folder holding this library the process's current
// directory. Calls on different threads run independently; a thread must not start a second
// call while one is running on it.
__attribute__((visibility("default"))) int VyxHttpClient_Com(
    const char* host, std::uint16_t port, const char* request, std::uint16_t request_len,
    char* response, std::uint16_t& response_len, std::uint16_t timeout);

}  // extern "C"
