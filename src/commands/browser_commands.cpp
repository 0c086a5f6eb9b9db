// The panel of the built-in browser. These fail with a bare text, which the panel shows as it stands.
#include "commands/areas.h"
#include "host/browser/address.h"
#include "host/browser/page_scripts.h"
#include "host/host.h"

namespace zuvo::commands {
namespace {

template <class T>
Result<T, std::string> with_bare_error(Result<T> result) {
  return map_error(std::move(result), [](Error error) { return std::move(error.message); });
}

protocol::BrowserOpResult to_tab_result(Result<protocol::BrowserTab> tab) {
  if (!tab) return {.error = tab.error().message};
  return {.tab = *std::move(tab)};
}

protocol::BrowserPanelState browser_state(const Call& call) {
  return call.host.browser_panel.panel_snapshot();
}

protocol::BrowserOpResult browser_open(const Call& call, const std::optional<std::string>& url,
                                       std::optional<bool> new_tab) {
  auto where = new_tab == true ? host::OpenIn::NewTab : host::OpenIn::ActiveTab;
  return to_tab_result(call.host.browser_panel.open_tab(url ? *url : host::blank_page, where));
}

protocol::BrowserOpResult browser_navigate(const Call& call, const std::string& id, const std::string& url) {
  return to_tab_result(call.host.browser_panel.navigate(id, url));
}

Result<void, std::string> browser_go(const Call& call, const std::string& id, const std::string& step) {
  TRY(with_bare_error(call.host.browser_panel.resolve_tab(id)));
  auto known = json::enum_named<host::HistoryStep>(step);
  if (!known) return std::unexpected("Unknown step.");
  return with_bare_error(call.host.browser_panel.go(id, *known));
}

void browser_set_bounds(const Call& call, const protocol::Bounds& bounds, bool visible) {
  call.host.browser_panel.set_bounds(bounds, visible);
}

void browser_activate(const Call& call, const std::string& id) {
  call.host.browser_panel.activate(id);
}

void browser_close(const Call& call, const std::string& id) {
  call.host.browser_panel.close(id);
}

Result<json::Value, std::string> browser_select(const Call& call, const std::string& id,
                                                const std::string& mode) {
  auto script = TRY(with_bare_error(host::page_scripts::select(mode)));
  return with_bare_error(call.host.browser_panel.eval_wait(id, std::move(script), call.cancel));
}

void browser_set_allowed_sites(const Call& call, std::vector<std::string> sites) {
  call.host.browsers.allowed_sites_set(std::move(sites));
}

}  // namespace

void add_browser_commands(CommandTable& table) {
  table.add("browser_activate", {"id"}, browser_activate);
  table.add("browser_close", {"id"}, browser_close);
  table.add("browser_go", {"id", "step"}, browser_go);
  table.add("browser_navigate", {"id", "url"}, browser_navigate);
  table.add("browser_open", {"url", "newTab"}, browser_open);
  table.add("browser_select", {"id", "mode"}, browser_select);
  table.add("browser_set_allowed_sites", {"sites"}, browser_set_allowed_sites, Runs::AtOnce);
  table.add("browser_set_bounds", {"bounds", "visible"}, browser_set_bounds);
  table.add("browser_state", {}, browser_state, Runs::AtOnce);
}

}  // namespace zuvo::commands
