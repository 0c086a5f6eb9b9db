#include "host/browser/chrome_browser_host.h"

#include "base/text.h"

namespace zuvo::host {
namespace {

constexpr Duration begin_timeout = tools::chrome_begin_time;
constexpr Duration action_timeout = tools::chrome_action_time;
constexpr Duration status_timeout = 4s;
constexpr Duration end_timeout = 5s;

// A query or a fragment may hold a secret.
std::optional<std::string> address_to_show(std::string_view address) {
  auto url = net::Url::parse(address);
  if (!url) return std::nullopt;
  url->query = url->fragment = std::nullopt;
  return url->text();
}

}  // namespace

Result<tools::SharedBrowser> ChromeBrowserHost::begin(ChromeSessionStarter starter, const Cancel& cancel) {
  auto relay = TRY(ChromeRelay::to(starter.target, starter.service));
  auto arguments = json::object({{"conversation_id", starter.target.conversation_id}});
  std::shared_ptr<ChromeBrowserHost> host(new ChromeBrowserHost(std::move(starter), std::move(relay)));

  auto begun = host->relay_.call({"begin", begin_timeout, std::move(arguments)}, cancel);
  host->report(begun ? "Working" : "Disconnected");
  if (!begun) return fail(begun.error().message);
  host->watch_.spawn([self = host.get()] { self->watch_status(); });
  return host;
}

Result<json::Value> ChromeBrowserHost::call(std::string_view action, json::Value arguments,
                                            const Cancel& cancel) {
  if (has_ended())
    return fail(
        "This Chrome run ended. Reconnect and start a new run; do not replay an action with an unknown "
        "result.");

  auto origin = action == "act" ? origin_of(json::View(arguments)["tab"].string()) : std::nullopt;
  auto result = relay_.call({action, action_timeout, std::move(arguments), std::move(origin)}, cancel);
  if (result) {
    remember_tab(*result);
    return *std::move(result);
  }
  // The user's stop ends the session itself, and has not lost Chrome. Anything else that cut the call off,
  // such as an engine that dropped the request or a limit, leaves an action that may have happened.
  if (result.error().refused_by_chrome() || stopping_) return fail(result.error().message);
  disconnect();
  return fail("{} Reconnect and start a new run. Do not replay an action whose outcome is unknown.",
              result.error().message);
}

std::optional<std::string> ChromeBrowserHost::tab_url(const std::optional<std::string>& tab) {
  std::lock_guard lock(tabs_mutex_);
  const auto& wanted = tab ? tab : current_tab_;
  auto found = wanted ? tab_addresses_.find(*wanted) : tab_addresses_.end();
  return found == tab_addresses_.end() ? std::nullopt : std::optional(found->second);
}

void ChromeBrowserHost::stopping() {
  stopping_ = true;
}

bool ChromeBrowserHost::finish(bool stopped) {
  if (!end()) return false;
  if (relay_.call({stopped ? "stop" : "finish", end_timeout}, {}))
    report(stopped ? "Stopped" : "Finished");
  else
    report("Disconnected");
  return true;
}

void ChromeBrowserHost::watch_status() {
  while (watch_.token().sleep_for(starter_.status_interval)) {
    json::Value answer = relay_.call({"status", status_timeout}, watch_.token()).value_or(nullptr);
    auto status = json::View(answer)["status"].text_or();
    if (text::is_one_of(status, {"Working", "Waiting for approval"})) {
      std::lock_guard lock(ending_mutex_);
      if (!has_ended()) report(status);
    } else if (status != "Stopped") {
      disconnect();
    } else if (end()) {
      report(status);
      starter_.cancel_run();
    }
  }
}

void ChromeBrowserHost::remember_tab(json::View result) {
  auto tab = result["tab"].string();
  auto address = result["url"].string();
  if (!tab || !address) return;
  std::lock_guard lock(tabs_mutex_);
  tab_addresses_[*tab] = *std::move(address);
  current_tab_ = std::move(tab);
}

std::optional<std::string> ChromeBrowserHost::origin_of(const std::optional<std::string>& tab) {
  auto url = net::Url::parse(tab_url(tab).value_or(""));
  return url ? std::optional(url->origin()) : std::nullopt;
}

bool ChromeBrowserHost::end() {
  std::lock_guard lock(ending_mutex_);
  if (has_ended()) return false;
  watch_.cancel();
  return true;
}

void ChromeBrowserHost::disconnect() {
  if (!end()) return;
  report("Disconnected");
  std::ignore = relay_.call({"stop", status_timeout}, {});
  starter_.cancel_run();
}

void ChromeBrowserHost::report(std::string_view status) {
  const auto& target = starter_.target;
  auto activity = json::object({
      {"runId", target.run_id},
      {"conversationId", target.conversation_id},
      {"deviceId", target.device_id},
      {"status", status},
      {"url", address_to_show(tab_url(std::nullopt).value_or(""))},
  });
  starter_.desktop.emit("browser://activity", json::write(activity));
}

}  // namespace zuvo::host
