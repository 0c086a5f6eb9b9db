// A browser that the agent can drive: the built-in panel, the user's Chrome, or a session that chooses
// between the two. Calls may come from several threads at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/task/cancel.h"
#include "base/time.h"

namespace zuvo::tools {

class BrowserHost {
 public:
  virtual ~BrowserHost() = default;

  virtual bool chrome_only() const { return false; }
  virtual bool offers_choice() const { return false; }
  virtual bool prefers_chrome() const { return false; }

  // `action` is "open", "read", "act", "diagnose" or "screenshot". The browser checks the arguments.
  virtual Result<json::Value> call(std::string_view action, json::Value arguments, const Cancel& cancel) = 0;

  // Of the given tab, or of the current one.
  virtual std::optional<std::string> tab_url(const std::optional<std::string>& tab) = 0;

  // Said as the user stops the run, before its calls are cancelled: what the stop cuts off is not lost, and
  // finish(true) follows.
  virtual void stopping() {}

  // Ends a run's use of the browser. True when this call ended it.
  virtual bool finish(bool stopped) = 0;
};

// What a call to the user's Chrome may take: the service is given this long for an action, and on a
// session's first use this long before it to begin.
inline constexpr Duration chrome_action_time = std::chrono::seconds(95);
inline constexpr Duration chrome_begin_time = std::chrono::seconds(8);

using SharedBrowser = std::shared_ptr<BrowserHost>;

}  // namespace zuvo::tools
