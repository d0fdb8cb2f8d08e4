// Loopback connections with POSIX sockets.
#include "platform/loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace typestead::platform {
namespace {

// Owns one socket descriptor, so each early return below closes it. Copying is disabled because
// two owners would close the same number twice.
class Socket {
 public:
  // A failed creation leaves -1 here, which callers must check through get() before use.
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Port and address are stored in network byte order. Port 0 is valid for binding and lets the
// system choose.
sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A blocking connect has no timeout argument, so the socket is made non-blocking, the connection
// is awaited with poll, and the original flags are put back on success. After a failure the flags
// stay changed, and the caller is expected to drop the socket.
bool connect_within(int fd, std::uint16_t port, int timeout_ms) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  const sockaddr_in address = loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // EINPROGRESS means the attempt continues in the background; any other error is final.
    if (errno != EINPROGRESS) return false;
    pollfd waiting{fd, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&waiting, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    // Zero is the timeout, a negative value a poll failure.
    if (ready <= 0) return false;
    // A socket also becomes ready when the connection attempt fails, so readiness alone proves
    // nothing; SO_ERROR holds the actual result.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  }
  // Blocking mode must return before the exchange, because the receive timeout has no effect on a
  // non-blocking socket.
  return ::fcntl(fd, F_SETFL, flags) == 0;
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL: a server that hung up makes the exchange fail instead of ending the process.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // send may accept only part of the data: if 4096 of 10000 bytes are taken, the loop goes on
    // with the remaining 5904.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> loopback_exchange(std::uint16_t port, std::string_view request,
                                             std::chrono::milliseconds connect_limit,
                                             std::chrono::milliseconds idle_limit) {
  Socket socket;
  if (socket.get() < 0 || !connect_within(socket.get(), port, static_cast<int>(connect_limit.count()))) {
    return std::nullopt;
  }
  // Splits milliseconds into seconds and microseconds: 1500 gives 1 second and 500000
  // microseconds. The limit applies to each recv, not to the reply as a whole, and a value of zero
  // would mean no timeout.
  timeval read_limit{static_cast<time_t>(idle_limit.count() / 1000),
                     static_cast<suseconds_t>(idle_limit.count() % 1000 * 1000)};
  ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &read_limit, sizeof read_limit);  // failure ignored
  if (!send_all(socket.get(), request)) return std::nullopt;

  std::string reply;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (n > 0) {
      reply.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // closed, timed out or failed: what arrived so far counts
    }
  }
  // A peer that closes without answering gives an empty string, which is different from the
  // nullopt of a failed connection or send.
  return reply;
}

// The returned port is not reserved, since the listening socket closes on return; the caller
// should bind it soon.
std::expected<std::uint16_t, std::string> free_loopback_port() {
  Socket socket;
  if (socket.get() < 0) return std::unexpected(std::string(std::strerror(errno)));
  const int on = 1;
  ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = loopback(0);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket.get(), 128) != 0) {
    return std::unexpected(std::string(std::strerror(errno)));
  }
  socklen_t length = sizeof address;
  // Binding left the local variable at port 0, so the chosen number has to be read back from the
  // socket.
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return std::unexpected(std::string(std::strerror(errno)));
  }
  return ntohs(address.sin_port);
}

}  // namespace typestead::platform
