/*
 * Drives the application over standard input and output. serve() prepares the process, starts an
 * Application with a LineDesktop, announces the service's address, then turns each line that is
 * not blank into a dispatched command. Answers, channel frames and events all leave through
 * write_line(), whose mutex keeps lines whole when several threads write.
 */
#include "app/driver.h"

#include <iostream>

#include "app/application.h"
#include "app/data_folder.h"
#include "base/log.h"
#include "base/text.h"

namespace zuvo::app {
namespace {

// How long the commands that were read last get to answer, once the input has ended.
constexpr Duration closing_grace = 2s;

class LineDesktop : public host::Desktop {
 public:
  // Lines from before this call are held back, so that "ready" is the first.
  void announce(std::string_view service_url) {
    std::lock_guard lock(mutex_);
    // The ready line and the held lines go out under one lock, so that no later line can slip
    // between them.
    std::cout << fmt::format("{{\"ready\":{{\"serviceUrl\":{}}}}}\n", json::write(service_url)) << *held_
              << std::flush;
    held_.reset();
  }

  bool write_line(std::string_view line) {
    std::lock_guard lock(mutex_);
    // Before announce(), a line counts as written once it is held.
    if (held_) {
      held_->append(line).push_back('\n');
      return true;
    }
    return static_cast<bool>(std::cout << line << '\n' << std::flush);
  }

  void emit(std::string_view event, std::string_view payload_json) override {
    write_line(fmt::format(R"({{"event":"{}","payload":{}}})", event, payload_json));
  }

  void notify(std::string title, std::string body) override { log_line("notification: {}: {}", title, body); }
  void allow_asset(const Path&) override {}
  Result<std::vector<Path>, host::DialogError> choose_files(const host::FileDialog&, const Cancel&) override {
    return fail(host::DialogError{.message = no_window().error().message});
  }
  Result<> open_with_default_handler(const Path&) override { return no_window(); }
  Result<> change_window(host::WindowAction) override { return no_window(); }
  bool window_is_maximized(const Cancel&) override { return false; }
  Result<> restart() override { return no_window(); }

 private:
  static std::unexpected<Error> no_window() { return fail("there is no window"); }

  std::mutex mutex_;
  std::optional<std::string> held_ = "";
};

void serve_line(std::string_view line, commands::Dispatcher& dispatcher, LineDesktop& desktop) {
  auto parsed = json::parse(line);
  json::View request = parsed ? json::View(*parsed) : json::View();
  // The id is kept as JSON text, so a number or a string comes back in the form it had. The reply
  // is inserted as it stands and must already be JSON.
  auto answer = [&desktop, id = json::write(request["id"])](const commands::Reply& reply) {
    desktop.write_line(
        fmt::format(R"({{"id":{},"{}":{}}})", id, reply ? "ok" : "error", reply ? *reply : reply.error()));
  };
  if (!parsed) return answer(commands::refusal(parsed.error().message));

  dispatcher.dispatch({
      .command = request["command"].text_or(),
      .arguments_json = json::write(request["args"]),
      .send_frame =
          [&desktop](std::uint64_t channel, std::string_view frame) {
            return desktop.write_line(fmt::format(R"({{"channel":{},"message":{}}})", channel, frame));
          },
      .answer = answer,
  });
}

Result<> serve() {
  auto startup = TRY(Startup::prepare());
  // The start goes on whether or not anything was reset.
  app_data_reset_if_requested(startup.data_folder);

  // Declared before `application`, so it is destroyed after it: commands can still write lines
  // while the application shuts down.
  LineDesktop desktop;
  auto application = TRY(Application::start(startup, desktop));
  desktop.announce(application->service_url());
  for (std::string line; std::getline(std::cin, line);)
    if (!text::is_blank(line)) serve_line(line, application->dispatcher(), desktop);
  // Once the grace is over, the application's destructor cancels what still runs.
  application->dispatcher().wait_until_idle(Cancel().with_timeout(closing_grace));
  return {};
}

}  // namespace

int run_driver() {
  std::ios::sync_with_stdio(false);
  // A tied std::cin would flush std::cout at reads, outside the lock that write_line() takes.
  std::cin.tie(nullptr);
  auto served = serve();
  if (!served) log_line(served.error().message);
  return served ? 0 : 1;
}

}  // namespace zuvo::app
