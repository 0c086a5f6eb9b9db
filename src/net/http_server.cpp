#include "net/http_server.h"

#include <sys/epoll.h>

#include <atomic>
#include <map>
#include <mutex>

#include "base/task/task_group.h"
#include "net/http_connection.h"
#include "net/socket.h"
#include "os/system_call.h"

namespace zuvo::net {

std::string_view HttpExchange::path() const {
  return std::string_view(target()).substr(0, target().find('?'));
}

std::optional<std::string_view> HttpExchange::query() const {
  auto mark = target().find('?');
  if (mark == std::string::npos) return std::nullopt;
  return std::string_view(target()).substr(mark + 1);
}

// One thread takes new connections and watches the open ones for a hang-up, which a handler that is
// waiting for something else would not notice.
class HttpServer::Acceptor {
 public:
  Acceptor(HttpHandler handler, Socket listener, std::uint16_t port, os::Descriptor events)
      : handler_(std::move(handler)), port_(port), events_(std::move(events)) {
    watch(tasks_.token().descriptor(), EPOLLIN, stop_key);
    watch(listener.descriptor(), EPOLLIN, listener_key);
    tasks_.spawn([this, listener = std::move(listener)] { run(listener); });
  }

  std::uint16_t port() const { return port_; }
  std::uint64_t accepted() const { return accepted_; }

 private:
  // Connections are keyed by their number, counted from 1.
  static constexpr std::uint64_t listener_key = 0;
  static constexpr std::uint64_t stop_key = UINT64_MAX;

  void watch(int descriptor, std::uint32_t events, std::uint64_t key) const {
    epoll_event event{.events = events, .data = {.u64 = key}};
    epoll_ctl(events_.get(), EPOLL_CTL_ADD, descriptor, &event);
  }

  void run(const Socket& listener) {
    while (!tasks_.token().cancelled()) {
      epoll_event event;
      if (epoll_wait(events_.get(), &event, 1, -1) != 1) continue;
      if (event.data.u64 == listener_key) {
        accept(listener);
      } else {
        hang_up(event.data.u64);
      }
    }
  }

  void accept(const Socket& listener) {
    auto socket = listener.accept();
    if (!socket) {
      // Out of descriptors or memory: the connection stays queued, and trying again at once would spin.
      if (socket.error().os_code != EAGAIN) tasks_.token().sleep_for(50ms);
      return;
    }
    auto key = ++accepted_;
    auto gone = tasks_.token().child();
    {
      std::lock_guard lock(mutex_);
      connections_.emplace(key, gone);
    }
    watch(socket->descriptor(), EPOLLRDHUP | EPOLLONESHOT, key);
    tasks_.spawn([this, key, gone, socket = *std::move(socket)] {
      serve_connection(socket, handler_, gone);
      hang_up(key);
    });
  }

  void hang_up(std::uint64_t key) {
    std::unique_lock lock(mutex_);
    auto connection = connections_.extract(key);
    lock.unlock();
    if (connection) connection.mapped().cancel();
  }

  const HttpHandler handler_;
  const std::uint16_t port_;
  const os::Descriptor events_;
  std::atomic<std::uint64_t> accepted_ = 0;
  std::mutex mutex_;
  std::map<std::uint64_t, Cancel> connections_;
  TaskGroup tasks_;
};

Result<HttpServer> HttpServer::start(HttpHandler handler, std::uint16_t port) {
  auto listener = TRY(Socket::listen(port));
  // A server whose port is unknown could give out no address at which to reach it.
  auto bound = TRY(listener.port());
  os::Descriptor events(TRY(os::system_call([] { return epoll_create1(EPOLL_CLOEXEC); })));
  return HttpServer(
      std::make_unique<Acceptor>(std::move(handler), std::move(listener), bound, std::move(events)));
}

HttpServer::HttpServer(std::unique_ptr<Acceptor> acceptor) : acceptor_(std::move(acceptor)) {}
HttpServer::HttpServer(HttpServer&&) noexcept = default;
HttpServer& HttpServer::operator=(HttpServer&&) noexcept = default;
HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::port() const {
  return acceptor_->port();
}

std::string HttpServer::origin() const {
  return fmt::format("http://127.0.0.1:{}", port());
}

std::uint64_t HttpServer::connections_accepted() const {
  return acceptor_->accepted();
}

}  // namespace zuvo::net
