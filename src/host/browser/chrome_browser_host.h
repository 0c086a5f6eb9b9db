// One run's session with the user's Chrome. It ends exactly once: with the run, at Chrome's wish, or when a
// call is lost. A lost action may have happened, so the run is then cancelled and nothing more is sent for
// it. Safe to call from any thread.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "agent/tools/browser/browser_host.h"
#include "base/task/task_group.h"
#include "host/browser/chrome_relay.h"
#include "host/desktop.h"

namespace zuvo::host {

struct ChromeSessionStarter {
  ChromeTarget target;
  ChromeService service;
  Desktop& desktop;
  std::function<void()> cancel_run;  // must not release the session
  Duration status_interval = 1s;
};

class ChromeBrowserHost final : public tools::BrowserHost {
 public:
  static Result<tools::SharedBrowser> begin(ChromeSessionStarter starter, const Cancel& cancel);

  bool chrome_only() const override { return true; }
  Result<json::Value> call(std::string_view action, json::Value arguments, const Cancel& cancel) override;
  std::optional<std::string> tab_url(const std::optional<std::string>& tab) override;
  void stopping() override;
  bool finish(bool stopped) override;

 private:
  ChromeBrowserHost(ChromeSessionStarter starter, ChromeRelay relay)
      : starter_(std::move(starter)), relay_(std::move(relay)) {}

  void watch_status();
  void remember_tab(json::View result);
  std::optional<std::string> origin_of(const std::optional<std::string>& tab);

  bool has_ended() const { return watch_.token().cancelled(); }
  bool end();  // true for the one caller that ends the session
  void disconnect();
  void report(std::string_view status);

  const ChromeSessionStarter starter_;
  const ChromeRelay relay_;

  std::mutex tabs_mutex_;
  std::optional<std::string> current_tab_;
  std::map<std::string, std::string> tab_addresses_;

  std::atomic<bool> stopping_ = false;
  std::mutex ending_mutex_;  // so that no report of progress follows the report of the end
  TaskGroup watch_;
};

}  // namespace zuvo::host
