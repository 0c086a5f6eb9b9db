#include "net/http_server.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "base/log.h"
#include "base/task/task_group.h"
#include "net/http_connection.h"
#include "net/socket.h"
#include "os/system_call.h"

namespace zuvo::net {

// One thread takes new connections, holds those that wait for their next request, closes the ones that
// overstay, and watches the others for a hang-up, which a handler that is waiting for something else would
// not notice. A connection gets a thread only once bytes of a request arrive.
class HttpServer::Acceptor {
 public:
  Acceptor(HttpHandler handler, Socket listener, std::uint16_t port, os::Descriptor events,
           os::Descriptor doorbell, ServerLimits limits)
      : handler_(std::move(handler)),
        limits_(limits),
        port_(port),
        events_(std::move(events)),
        doorbell_(std::move(doorbell)) {
    watch(EPOLL_CTL_ADD, tasks_.token().descriptor(), EPOLLIN, stop_key);
    watch(EPOLL_CTL_ADD, doorbell_.get(), EPOLLIN, doorbell_key);
    watch(EPOLL_CTL_ADD, listener.descriptor(), EPOLLIN, listener_key);
    tasks_.spawn([this, listener = std::move(listener)] { run(listener); });
  }

  std::uint16_t port() const { return port_; }
  std::uint64_t accepted() const { return accepted_; }

 private:
  // Connections are keyed by their number, counted from 1.
  static constexpr std::uint64_t listener_key = 0;
  static constexpr std::uint64_t doorbell_key = UINT64_MAX - 1;
  static constexpr std::uint64_t stop_key = UINT64_MAX;
  static constexpr std::uint32_t arrival = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  static constexpr std::uint32_t hang_up_only = EPOLLRDHUP | EPOLLONESHOT;

  // A connection that waits for the first byte of a request.
  struct Waiting {
    Socket socket;
    std::string input;                  // received and not yet parsed
    std::optional<Instant> header_due;  // absent: counted from the first byte
    Instant closes_at;
  };

  void watch(int operation, int descriptor, std::uint32_t events, std::uint64_t key) const {
    epoll_event event{.events = events, .data = {.u64 = key}};
    epoll_ctl(events_.get(), operation, descriptor, &event);
  }

  void run(const Socket& listener) {
    while (!tasks_.token().cancelled()) {
      epoll_event event;
      int count = epoll_wait(events_.get(), &event, 1, close_overstayers());
      if (count != 1) continue;
      if (event.data.u64 == listener_key) {
        accept(listener);
      } else if (event.data.u64 == doorbell_key) {
        std::uint64_t rings = 0;
        std::ignore = ::read(doorbell_.get(), &rings, sizeof rings);
      } else if (event.data.u64 != stop_key) {
        on_event(event.data.u64, event.events);
      }
    }
  }

  void accept(const Socket& listener) {
    auto socket = listener.accept();
    if (!socket && is_out_of_descriptors(socket.error().os_code) && close_longest_waiting()) return;
    if (!socket) {
      // Out of memory, or of descriptors with none to spare: the connection stays queued, and trying
      // again at once would spin.
      if (socket.error().os_code != EAGAIN) tasks_.token().sleep_for(50ms);
      return;
    }
    auto key = ++accepted_;
    auto now = Clock::now();
    int descriptor = socket->descriptor();
    std::lock_guard lock(mutex_);
    hold(key, {*std::move(socket), {}, now + limits_.header, now + limits_.header});
    watch(EPOLL_CTL_ADD, descriptor, arrival, key);
  }

  static bool is_out_of_descriptors(int code) { return code == EMFILE || code == ENFILE; }

  // These two are called with the lock held.
  void hold(std::uint64_t key, Waiting connection) {
    closing_order_.emplace(connection.closes_at, key);
    waiting_.emplace(key, std::move(connection));
  }

  std::optional<Waiting> release(std::uint64_t key) {
    auto found = waiting_.extract(key);
    if (!found) return std::nullopt;
    closing_order_.erase({found.mapped().closes_at, key});
    return std::move(found.mapped());
  }

  void on_event(std::uint64_t key, std::uint32_t events) {
    std::unique_lock lock(mutex_);
    if (auto serving = serving_.extract(key)) {
      lock.unlock();
      serving.mapped().cancel();
      return;
    }
    auto connection = release(key);
    // Gone before it sent anything: closing the socket is all there is to do.
    if (!connection || !(events & EPOLLIN)) return;
    auto gone = tasks_.token().child();
    serving_.emplace(key, gone);
    watch(EPOLL_CTL_MOD, connection->socket.descriptor(), hang_up_only, key);
    lock.unlock();

    auto started = tasks_.try_spawn([this, key, gone, connection = *std::move(connection)]() mutable {
      serve(key, gone, std::move(connection));
    });
    if (!started) {
      // The connection went with the task. Others may fare better once the system has threads to spare.
      log_line("a connection was closed unanswered: no thread could be started for it");
      lock.lock();
      serving_.erase(key);
    }
  }

  void serve(std::uint64_t key, const Cancel& gone, Waiting connection) {
    auto header_due = connection.header_due.value_or(Clock::now() + limits_.header);
    auto after =
        serve_requests(connection.socket, connection.input, handler_, gone, header_due, limits_.header);
    std::lock_guard lock(mutex_);
    bool was_serving = serving_.erase(key) > 0;
    if (after == AfterRequests::Close || !was_serving || tasks_.token().cancelled()) return;
    connection.header_due = std::nullopt;
    connection.closes_at = Clock::now() + limits_.idle;
    int descriptor = connection.socket.descriptor();
    hold(key, std::move(connection));
    watch(EPOLL_CTL_MOD, descriptor, arrival, key);
    std::uint64_t ring = 1;
    std::ignore = ::write(doorbell_.get(), &ring, sizeof ring);
  }

  // Closes the waiting connections whose time is up, and gives the milliseconds until the next one's is.
  int close_overstayers() {
    std::vector<Waiting> closing;  // closed after the lock is released
    std::lock_guard lock(mutex_);
    auto now = Clock::now();
    while (!closing_order_.empty() && closing_order_.begin()->first <= now)
      closing.push_back(*release(closing_order_.begin()->second));
    if (closing_order_.empty()) return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(closing_order_.begin()->first - now);
    return static_cast<int>(std::min<std::int64_t>(wait.count(), INT_MAX));
  }

  bool close_longest_waiting() {
    std::optional<Waiting> closing;
    std::lock_guard lock(mutex_);
    if (closing_order_.empty()) return false;
    closing = release(closing_order_.begin()->second);
    return true;
  }

  const HttpHandler handler_;
  const ServerLimits limits_;
  const std::uint16_t port_;
  const os::Descriptor events_;
  const os::Descriptor doorbell_;  // rung when a connection starts to wait, so that its time limit counts
  std::atomic<std::uint64_t> accepted_ = 0;
  std::mutex mutex_;
  std::map<std::uint64_t, Waiting> waiting_;
  std::set<std::pair<Instant, std::uint64_t>> closing_order_;
  std::map<std::uint64_t, Cancel> serving_;
  TaskGroup tasks_;
};

Result<HttpServer> HttpServer::start(HttpHandler handler, std::uint16_t port, ServerLimits limits) {
  auto listener = TRY(Socket::listen(port));
  // A server whose port is unknown could give out no address at which to reach it.
  auto bound = TRY(listener.port());
  os::Descriptor events(TRY(os::system_call([] { return epoll_create1(EPOLL_CLOEXEC); })));
  os::Descriptor doorbell(TRY(os::system_call([] { return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); })));
  try {
    return HttpServer(std::make_unique<Acceptor>(std::move(handler), std::move(listener), bound,
                                                 std::move(events), std::move(doorbell), limits));
  } catch (const std::system_error& error) {
    return fail(
        Error{fmt::format("could not start the server's thread: {}", error.what()), error.code().value()});
  }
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
