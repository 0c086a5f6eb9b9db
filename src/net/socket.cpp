/*
 * Wraps loopback TCP sockets so that sending and receiving can be cancelled. Each attempt is made
 * without blocking, and if it cannot proceed, wait_for polls the socket together with the token's
 * descriptor. It reads the errno of the failed attempt, so no other call may come between the two.
 */
#include "net/socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>

#include "os/system_call.h"

namespace zuvo::net {
namespace {

sockaddr_in loopback_address(std::uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

sockaddr* generic(sockaddr_in& address) {
  return reinterpret_cast<sockaddr*>(&address);
}

void switch_on(int descriptor, int level, int option) {
  int on = 1;
  setsockopt(descriptor, level, option, &on, sizeof on);
}

}  // namespace

Result<Socket> Socket::listen(std::uint16_t port) {
  // Non-blocking, so that accept() fails with EAGAIN when no connection is queued.
  Socket socket(
      TRY(os::system_call([] { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); })));
  // Lets a restarted server bind its port while old connections linger in TIME_WAIT.
  switch_on(socket.descriptor(), SOL_SOCKET, SO_REUSEADDR);
  auto address = loopback_address(port);
  TRY(os::system_action([&] { return ::bind(socket.descriptor(), generic(address), sizeof address); }));
  TRY(os::system_action([&] { return ::listen(socket.descriptor(), SOMAXCONN); }));
  return socket;
}

Result<Socket> Socket::connect(std::uint16_t port) {
  Socket socket(TRY(os::system_call([] { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); })));
  auto address = loopback_address(port);
  TRY(os::system_action([&] { return ::connect(socket.descriptor(), generic(address), sizeof address); }));
  return socket;
}

Result<Socket> Socket::accept() const {
  Socket socket(TRY(os::system_call([&] { return accept4(descriptor(), nullptr, nullptr, SOCK_CLOEXEC); })));
  switch_on(socket.descriptor(), IPPROTO_TCP, TCP_NODELAY);
  return socket;
}

bool Socket::receive(std::string& bytes, const Cancel& cancel) const {
  std::array<char, 64 * 1024> buffer;
  do {
    // Tried before the token is looked at, so bytes that have already arrived are delivered even
    // after it has ended.
    auto count = recv(descriptor(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count >= 0) {
      bytes.append(buffer.data(), count);
      return count > 0;
    }
  } while (wait_for(POLLIN, cancel));
  return false;
}

bool Socket::send(std::string_view bytes, const Cancel& cancel) const {
  while (!bytes.empty()) {
    // Needed in each round: while the peer keeps reading, wait_for is not reached and would not
    // notice the token.
    if (cancel.cancelled()) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would by
    // default end the process.
    auto count = ::send(descriptor(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count >= 0) {
      bytes.remove_prefix(count);
    } else if (!wait_for(POLLOUT, cancel)) {
      return false;
    }
  }
  return true;
}

bool Socket::wait_for(short events, const Cancel& cancel) const {
  if (errno != EAGAIN && errno != EINTR) return false;
  std::array<pollfd, 2> watched{{{descriptor(), events}, {cancel.descriptor(), POLLIN}}};
  // An error or hang-up also sets revents, and the repeated call then reports it. If only the
  // token fired, revents is 0 and the wait fails.
  return os::system_call([&] { return poll(watched.data(), watched.size(), -1); }) && watched[0].revents != 0;
}

void Socket::end_sending() const {
  shutdown(descriptor(), SHUT_WR);
}

Result<std::uint16_t> Socket::port() const {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  TRY(os::system_action([&] { return getsockname(descriptor(), generic(address), &size); }));
  return ntohs(address.sin_port);
}

}  // namespace zuvo::net
