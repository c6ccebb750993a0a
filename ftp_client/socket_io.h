#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace ovftp {

// Blocking socket calls whose every wait is bounded, for the FTP session's non-blocking sockets.
using SocketClock = std::chrono::steady_clock;

// Milliseconds to the deadline for poll(), 0 once it has passed.
int millisecondsLeft(SocketClock::time_point deadline);

// Waits until the descriptor is ready for the events; false (errno ETIMEDOUT) when the time is
// up first. An error or hang-up counts as ready: the next call on the socket reports it.
bool waitReady(int fd, short events, SocketClock::time_point deadline);

// Sends what the socket takes now of the bytes (not empty), waiting for room until the deadline
// when it takes nothing; the count sent, or -1 on an error or when the time is up (errno
// ETIMEDOUT). MSG_NOSIGNAL: a peer that went away gives EPIPE, never SIGPIPE in the caller's
// process.
ssize_t sendSome(int fd, std::string_view bytes, SocketClock::time_point deadline);

// Sends every byte; each wait for room in the socket is bounded by the timeout.
bool sendAll(int fd, std::string_view bytes, std::chrono::milliseconds timeout);

// The bytes sent on a TCP socket that its peer has not acknowledged yet (a FIN sent counts as
// one); nullopt where the system cannot say.
std::optional<std::size_t> unacknowledgedBytes(int fd);

// The count received, 0 at the end of the stream, -1 on an error or when the time is up.
ssize_t receiveSome(int fd, char* buffer, std::size_t size, SocketClock::time_point deadline);

// A non-blocking TCP socket connected to the address within the timeout; invalid (errno says
// why) otherwise.
UniqueFd connectWithin(sockaddr_in address, std::chrono::milliseconds timeout);

// The IPv4 address of a dotted address or host name; the port is left 0.
std::optional<sockaddr_in> resolve(const std::string& host);

// The socket's own address, or its peer's.
std::optional<sockaddr_in> socketAddress(int fd, bool peer);

// "what: " and the text of errno.
std::string errnoText(std::string_view what);

}  // namespace ovftp
