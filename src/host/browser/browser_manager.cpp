/*
 * Keeps the list of tabs under one mutex, passes commands on to the views and takes their reports
 * back as a TabListener. A load sets the tab's address and loading flag at once and queues a
 * navigation; the views later report its beginning and the page's progress, which settles the
 * record. Changes to the tabs end in announce, which sends the whole state to the interface and
 * wakes wait_loaded. Questions to a page go through ask_page, the one place that lets go of the
 * lock to wait for an answer.
 */
#include "host/browser/browser_manager.h"

#include <algorithm>
#include <cmath>

#include "host/browser/address.h"
#include "host/browser/page_scripts.h"

namespace zuvo::host {
namespace {

constexpr std::size_t max_tabs = 8;
constexpr Duration load_patience = 15s;
constexpr Duration answer_patience = 10s;
constexpr Duration snapshot_patience = 8s;

auto tab_closed() {
  return fail("That tab is closed.");
}

auto page_closed() {
  return fail("The page closed before it answered.");
}

int to_pixels(double length) {
  constexpr double largest_window = 16'384;
  return static_cast<int>(std::lround(std::clamp(length, -largest_window, largest_window)));
}

}  // namespace

void BrowserManager::attach(TabViews& views) {
  std::lock_guard lock(mutex_);
  views_ = &views;
}

protocol::BrowserPanelState BrowserManager::panel_snapshot() const {
  std::lock_guard lock(mutex_);
  return state();
}

auto BrowserManager::resolve_tab(const std::optional<std::string>& id) const -> Result<BrowserTab> {
  std::lock_guard lock(mutex_);
  const auto& wanted = id ? id : active_;
  if (!wanted) return fail("No page is open. Use browser_open first.");
  const auto* tab = find(*wanted);
  if (tab == nullptr) return tab_closed();
  return tab->record;
}

auto BrowserManager::active_tab_showing(std::string_view address) const -> std::optional<BrowserTab> {
  std::lock_guard lock(mutex_);
  const auto* tab = active_ ? find(*active_) : nullptr;
  // A page that hung or crashed does not count as showing its address, so a caller will not take
  // it for one that is ready to use.
  if (tab == nullptr || tab->health != Health::Alive || !is_same_page(tab->record.url, address))
    return std::nullopt;
  return tab->record;
}

auto BrowserManager::open_tab(std::string_view typed, OpenIn where) -> Result<BrowserTab> {
  auto address = TRY(browser_normalize_address(typed));
  std::lock_guard lock(mutex_);
  // When active_ is set it names an open tab, since activate ignores unknown ids and close moves
  // it on, so find cannot return null here. Reusing a tab is also exempt from the limit below.
  if (where == OpenIn::ActiveTab && active_) return load(*find(*active_), std::move(address));
  if (tabs_.size() >= max_tabs) return fail("At most {} tabs can be open. Close one first.", max_tabs);
  if (views_ == nullptr) return fail("The app window is not available.");

  auto& tab = tabs_.emplace_back();
  // Counts openings, not open tabs, so the id of a closed tab is not given out again.
  tab.record.id = fmt::format("t{}", ++tabs_opened_);
  // The view must exist before load, which shows it and sends it to an address.
  views_->create(tab.record.id, page_scripts::diagnostics(), *this);
  return load(tab, std::move(address));
}

auto BrowserManager::navigate(const std::string& id, std::string_view typed) -> Result<BrowserTab> {
  auto address = TRY(browser_normalize_address(typed));
  std::lock_guard lock(mutex_);
  auto* tab = find(id);
  if (tab == nullptr) return tab_closed();
  return load(*tab, std::move(address));
}

Result<> BrowserManager::go(const std::string& id, HistoryStep step) {
  std::lock_guard lock(mutex_);
  auto* tab = find(id);
  if (tab == nullptr) return tab_closed();
  prepare_to_leave(*tab);
  views_->go(id, step);
  announce();
  return {};
}

void BrowserManager::activate(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (find(id) != nullptr) active_ = id;
  apply_layout();
  announce();
}

void BrowserManager::close(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (std::erase_if(tabs_, [&](const Tab& tab) { return tab.record.id == id; }) > 0) views_->close(id);
  // Closing the active tab brings the last one in the list to the front; closing another leaves
  // the active one alone.
  if (active_ == id) active_ = tabs_.empty() ? std::nullopt : std::optional(tabs_.back().record.id);
  apply_layout();
  announce();
}

void BrowserManager::set_bounds(const protocol::Bounds& bounds, bool visible) {
  // A panel squeezed to nothing still gets one pixel each way.
  TabPlacement placement{to_pixels(bounds.x), to_pixels(bounds.y), std::max(to_pixels(bounds.width), 1),
                         std::max(to_pixels(bounds.height), 1)};
  std::lock_guard lock(mutex_);
  panel_ = visible ? std::optional(placement) : std::nullopt;
  apply_layout();
}

void BrowserManager::request_panel() const {
  desktop_.emit("browser://show", "null");
}

void BrowserManager::wait_loaded(const std::string& id, const Cancel& cancel) {
  auto limit = cancel.with_timeout(load_patience);
  std::unique_lock lock(mutex_);
  // The caller is not told whether the load ended, the tab went away or time ran out, and has to
  // look at the tab again if that matters.
  limit.wait(changed_, lock, [&] {
    const auto* tab = find(id);
    return tab == nullptr || !tab->record.loading;
  });
}

template <class T>
Result<T> BrowserManager::ask_page(const std::string& id, const std::function<void(OneShot<Result<T>>)>& ask,
                                   const Cancel& limit, std::string_view overdue) {
  std::unique_lock lock(mutex_);
  auto* tab = find(id);
  if (tab == nullptr) return tab_closed();
  if (tab->health == Health::Crashed) return page_closed();
  OneShot<Result<T>> pending;
  // Asked under the lock, so the question keeps its order among the other commands to the views.
  // The answer may arrive before receive is called.
  ask(pending);

  // Waiting with the lock held would block the views' own reports and every other call.
  lock.unlock();
  auto answer = pending.receive(limit);
  lock.lock();

  // The pointer from before may dangle, because tabs_ can have grown or lost a tab meanwhile. An
  // answer from a tab that closed or crashed since is dropped.
  tab = find(id);
  if (tab == nullptr || tab->health == Health::Crashed) return page_closed();
  if (answer) {
    // Even an answer that is an error proves that the page responds, so it clears an earlier
    // Unresponsive.
    tab->health = Health::Alive;
    return *std::move(answer);
  }
  // No answer, though time is left, means the question was dropped or cancelled. Only running out
  // of time marks the page as hanging.
  if (!limit.timed_out()) return page_closed();
  tab->health = Health::Unresponsive;
  return fail(std::string(overdue));
}

Result<json::Value> BrowserManager::eval_wait(const std::string& id, std::string script,
                                              const Cancel& cancel) {
  auto text = TRY(ask_page<std::string>(
      id, [&](auto answer) { views_->evaluate(id, std::move(script), answer); },
      cancel.with_timeout(answer_patience), "The page did not respond. It may still be loading."));
  auto value = json::parse(text);
  if (!value) return fail("The page returned something unreadable.");
  return value;
}

Result<Snapshot> BrowserManager::snapshot(const std::string& id, SnapshotFormat format,
                                          const Cancel& cancel) {
  return ask_page<Snapshot>(
      id, [&](auto answer) { views_->snapshot(id, format, answer); }, cancel.with_timeout(snapshot_patience),
      "Screenshot timed out while the page was still painting.");
}

void BrowserManager::on_navigation_begun(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (auto* tab = find(id)) --tab->navigations_queued;
}

void BrowserManager::on_page_load(const std::string& id, std::string address, bool loading) {
  std::lock_guard lock(mutex_);
  auto* tab = find(id);
  // While a navigation is queued, reports still concern the page being left. Without this, the end
  // of the old page would put its address back and end the loading of the new one.
  if (tab == nullptr || tab->navigations_queued > 0) return;
  if (!address.empty()) tab->record.url = std::move(address);
  // The blank page does not count as loading, so nobody waits for it.
  tab->record.loading = loading && tab->record.url != blank_page;
  announce();
}

void BrowserManager::on_title_changed(const std::string& id, std::string title) {
  std::lock_guard lock(mutex_);
  if (auto* tab = find(id)) tab->record.title = std::move(title);
  announce();
}

void BrowserManager::on_page_crashed(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto* tab = find(id);
  if (tab == nullptr) return;
  tab->health = Health::Crashed;
  // Ends the wait of wait_loaded, as a crashed page will not report the end of its load.
  tab->record.loading = false;
  announce();
}

void BrowserManager::on_new_window(const std::string& address) {
  // A page that is refused, also for the number of tabs, has nobody to tell.
  if (browser_url_allowed(address)) std::ignore = open_tab(address, OpenIn::NewTab);
}

auto BrowserManager::load(Tab& tab, std::string address) -> BrowserTab {
  // The address comes first because prepare_to_leave derives the loading flag from it, and active_
  // precedes apply_layout so that this tab is the one shown.
  tab.record.url = address;
  active_ = tab.record.id;
  apply_layout();
  prepare_to_leave(tab);
  views_->navigate(tab.record.id, std::move(address));
  announce();
  return tab.record;
}

// Must run before the views are told to navigate: it counts the navigation that
// on_navigation_begun takes off again, and ends a hanging page while that one is still in place.
void BrowserManager::prepare_to_leave(Tab& tab) {
  tab.record.loading = tab.record.url != blank_page;
  ++tab.navigations_queued;
  // A page that hangs would never let the next one load.
  if (std::exchange(tab.health, Health::Alive) == Health::Unresponsive) views_->end_page(tab.record.id);
}

protocol::BrowserPanelState BrowserManager::state() const {
  protocol::BrowserPanelState panel{.active = active_};
  for (const auto& tab : tabs_) panel.tabs.push_back(tab.record);
  return panel;
}

// Runs for every step of a resize, so it touches only the views whose place has changed.
void BrowserManager::apply_layout() {
  for (auto& tab : tabs_) {
    auto placement = tab.record.id == active_ ? panel_ : std::nullopt;
    // Stores the new place and compares the old one with it. Moving the panel from 10.5 to 10.6
    // rounds to 11 both times, so no view is touched.
    if (std::exchange(tab.placement, placement) == placement) continue;
    placement ? views_->show(tab.record.id, *placement) : views_->hide(tab.record.id);
  }
}

void BrowserManager::announce() {
  desktop_.emit("browser://tabs", json::write(state()));
  changed_.notify_all();
}

}  // namespace zuvo::host
