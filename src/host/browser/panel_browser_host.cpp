#include "host/browser/panel_browser_host.h"

#include "base/encoding.h"
#include "base/text.h"
#include "host/browser/address.h"
#include "host/browser/diagnose_report.h"
#include "host/browser/page_scripts.h"

namespace zuvo::host {
namespace {

constexpr SnapshotFormat screenshot_format{.max_width = 960, .max_height = 640, .jpeg_quality = 72};

// Long enough for the user to see the pointer arrive.
constexpr Duration pointer_glide = 520ms;
// Long enough for a load that an action starts to be noticed.
constexpr Duration pause_after_action = 500ms;
constexpr Duration pause_after_history_step = 400ms;
constexpr Duration wait_action = 1s;

constexpr std::string_view already_open_note =
    "This page is already open in the current tab, so it was not reloaded. Continue on it with browser_read.";

json::Object describe(const protocol::BrowserTab& tab) {
  return json::object({{"tab", tab.id}, {"url", tab.url}, {"title", tab.title}});
}

}  // namespace

Result<json::Value> PanelBrowserHost::call(std::string_view action, json::Value arguments,
                                           const Cancel& cancel) {
  using TabAction = decltype(&PanelBrowserHost::read);
  constexpr std::pair<std::string_view, TabAction> tab_actions[] = {
      {"read", &PanelBrowserHost::read},
      {"act", &PanelBrowserHost::act},
      {"diagnose", &PanelBrowserHost::diagnose},
      {"screenshot", &PanelBrowserHost::screenshot},
  };

  if (action == "open") return open(arguments, cancel);
  for (auto [name, perform] : tab_actions) {
    if (name != action) continue;
    auto tab = TRY(panel_.resolve_tab(json::View(arguments)["tab"].string()));
    return (this->*perform)(tab.id, arguments, cancel);
  }
  return fail("Unknown browser action {}.", action);
}

std::optional<std::string> PanelBrowserHost::tab_url(const std::optional<std::string>& tab) {
  auto found = panel_.resolve_tab(tab);
  return found ? std::optional(found->url) : std::nullopt;
}

Result<json::Value> PanelBrowserHost::open(json::View arguments, const Cancel& cancel) {
  auto typed = arguments["url"].text_or();
  if (typed.empty()) return fail("A url is required.");
  auto address = TRY(browser_normalize_address(typed));

  if (auto showing = panel_.active_tab_showing(address)) {
    panel_.request_panel();
    auto page = describe(*showing);
    page["note"] = already_open_note;
    return page;
  }

  auto opened = TRY(panel_.open_tab(address, OpenIn::ActiveTab));
  panel_.request_panel();
  panel_.wait_loaded(opened.id, cancel);
  return describe(panel_.resolve_tab(opened.id).value_or(opened));
}

Result<json::Value> PanelBrowserHost::read(const std::string& tab, json::View, const Cancel& cancel) {
  panel_.wait_loaded(tab, cancel);
  auto page = TRY(panel_.eval_wait(tab, page_scripts::read(), cancel));
  if (auto* members = page.if_object()) (*members)["tab"] = tab;
  return page;
}

Result<json::Value> PanelBrowserHost::act(const std::string& tab, json::View arguments,
                                          const Cancel& cancel) {
  auto action = arguments["action"].text_or();
  if (action.empty()) return fail("An action is required.");

  if (auto step = json::enum_named<HistoryStep>(action)) {
    // The tab stays marked as loading until the page it goes to has loaded, so that the answer names that
    // page rather than the one it left.
    TRY(panel_.go(tab, *step));
    cancel.sleep_for(pause_after_history_step);
  } else if (action == "wait") {
    cancel.sleep_for(wait_action);
  } else {
    TRY(act_in_page(tab, arguments, cancel));
    cancel.sleep_for(pause_after_action);
  }

  panel_.wait_loaded(tab, cancel);
  auto page = describe(TRY(panel_.resolve_tab(tab)));
  page["ok"] = true;
  return page;
}

Result<> PanelBrowserHost::act_in_page(const std::string& tab, json::View arguments, const Cancel& cancel) {
  if (arguments["ref"].text() && text::is_one_of(arguments["action"].text_or(), {"click", "type", "press"})) {
    auto pointer = panel_.eval_wait(tab, page_scripts::move_pointer(arguments), cancel);
    if (pointer && json::View(*pointer)["moved"].is_true()) cancel.sleep_for(pointer_glide);
  }
  // A user who stops the run on seeing where the pointer goes must be in time.
  if (cancel.cancelled()) return fail("The action was cancelled.");

  auto answer = TRY(panel_.eval_wait(tab, page_scripts::act(arguments), cancel));
  json::View outcome(answer);
  if (!outcome["ok"].is_true()) return fail(outcome["error"].text_or("The action failed."));
  return {};
}

Result<json::Value> PanelBrowserHost::diagnose(const std::string& tab, json::View arguments,
                                               const Cancel& cancel) {
  panel_.wait_loaded(tab, cancel);
  auto answer = TRY(panel_.eval_wait(tab, page_scripts::diagnose(arguments), cancel));
  return browser_diagnose_report(tab, answer, arguments);
}

Result<json::Value> PanelBrowserHost::screenshot(const std::string& tab, json::View arguments,
                                                 const Cancel& cancel) {
  panel_.wait_loaded(tab, cancel);
  auto picture = TRY(panel_.snapshot(tab, screenshot_format, cancel));
  auto page = panel_.resolve_tab(tab);
  return json::object({
      {"tab", tab},
      {"url", page ? std::optional(page->url) : std::nullopt},
      {"title", page ? std::optional(page->title) : std::nullopt},
      {"width", picture.width},
      {"height", picture.height},
      {"caption", arguments["caption"].text_or()},
      {"image_data_url", "data:image/jpeg;base64," + base64_encode(picture.jpeg)},
  });
}

}  // namespace zuvo::host
