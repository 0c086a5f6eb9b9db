/*
 * Sends each call to the built-in browser or to Chrome. Only open can change which one is current;
 * the other actions and tab_url follow that choice. connecting_ lets one thread at a time connect,
 * while mutex_ guards just the pointer, so that other calls are not held up by a slow connection.
 */
#include "agent/tools/browser/browser_session.h"

namespace zuvo::tools {
namespace {

void remove_key(json::Value& arguments, std::string_view key) {
  if (auto* object = arguments.if_object()) object->erase(key);
}

}  // namespace

Result<json::Value> BrowserSession::call(std::string_view action, json::Value arguments,
                                         const Cancel& cancel) {
  if (action == "open") return open(std::move(arguments), cancel);
  return current()->call(action, std::move(arguments), cancel);
}

Result<json::Value> BrowserSession::open(json::Value arguments, const Cancel& cancel) {
  auto named = json::View(arguments)["browser"].string();
  remove_key(arguments, "browser");

  if (named == "chrome" || (named != "built_in" && prefers_chrome())) {
    auto connected = connect(cancel);
    if (connected) {
      remove_key(arguments, "new_tab");
      auto page = (*connected)->call("open", std::move(arguments), cancel);
      // Set only after the page has opened, so a failed open leaves later calls with the browser
      // they had.
      if (page) current_is_chrome_ = true;
      return page;
    }
    // A browser asked for by name is not swapped for another. A mere preference falls through,
    // with the arguments not yet moved away.
    if (named) return fail(connected.error());
  }

  if (named == "built_in") current_is_chrome_ = false;
  auto browser = current();
  auto page = browser->call("open", std::move(arguments), cancel);
  if (!page && browser == built_in_)
    page.error().message +=
        R"( If the built-in browser cannot handle this page, call browser_open again with browser: "chrome".)";
  return page;
}

Result<SharedBrowser> BrowserSession::connect(const Cancel& cancel) {
  auto turn = connecting_.acquire(cancel);
  if (!turn) return fail("Chrome is not connected.");
  // Looks again once it has its turn: a thread that waited here finds the browser that the one
  // before it connected.
  if (auto connected = chrome()) return connected;
  // A failure stores nothing, so the next call tries afresh.
  auto connected = TRY(connector_(cancel));
  std::lock_guard lock(mutex_);
  return chrome_ = connected;
}

SharedBrowser BrowserSession::chrome() const {
  std::lock_guard lock(mutex_);
  return chrome_;
}

std::optional<std::string> BrowserSession::tab_url(const std::optional<std::string>& tab) {
  return current()->tab_url(tab);
}

void BrowserSession::stopping() {
  if (auto connected = chrome()) connected->stopping();
}

// False when Chrome was never connected. The built-in browser is not told.
bool BrowserSession::finish(bool stopped) {
  auto connected = chrome();
  return connected && connected->finish(stopped);
}

}  // namespace zuvo::tools
