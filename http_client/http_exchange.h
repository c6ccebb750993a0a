#pragma once

#include "http_exchange_state.h"

namespace vyx_http {

// Runs one exchange with the host, port, request and time-out stored in `state` on the calling
// thread: connect, send the whole request, collect the response into state.response until the
// device closes or the time-out (counted from the connection's completion) expires. The
// thread's event loop is set up by its first call and kept in `state`.
// Returns kOk when the exchange ended complete (close or time-out), kConnectionError,
// kSendError or kReceiveError, or kInternalError when the event loop cannot be set up or run.
int runExchange(HttpExchangeState& state);

}  // namespace vyx_http
