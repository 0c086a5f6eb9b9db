// The browser of a run for which the user chose a Chrome device. It decides, call by call, whether Chrome or
// the built-in browser serves, and connects Chrome only when it is first wanted.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "agent/tools/browser/browser_host.h"
#include "base/task/semaphore.h"

namespace zuvo::tools {

using ChromeConnector = std::function<Result<SharedBrowser>(const Cancel&)>;

enum class BrowserPriority { BuiltIn, Chrome };

class BrowserSession final : public BrowserHost {
 public:
  BrowserSession(SharedBrowser built_in, ChromeConnector connector, BrowserPriority priority)
      : built_in_(std::move(built_in)), connector_(std::move(connector)), priority_(priority) {}

  bool offers_choice() const override { return true; }
  bool prefers_chrome() const override { return priority_ == BrowserPriority::Chrome; }
  Result<json::Value> call(std::string_view action, json::Value arguments, const Cancel& cancel) override;
  std::optional<std::string> tab_url(const std::optional<std::string>& tab) override;
  void stopping() override;
  bool finish(bool stopped) override;

 private:
  Result<json::Value> open(json::Value arguments, const Cancel& cancel);
  Result<SharedBrowser> connect(const Cancel& cancel);
  SharedBrowser chrome() const;  // null until connected
  SharedBrowser current() const { return current_is_chrome_ ? chrome() : built_in_; }

  const SharedBrowser built_in_;
  const ChromeConnector connector_;
  const BrowserPriority priority_;
  FairLock connecting_;
  mutable std::mutex mutex_;
  SharedBrowser chrome_;
  std::atomic<bool> current_is_chrome_ = false;  // only ever set once Chrome is connected
};

}  // namespace zuvo::tools
