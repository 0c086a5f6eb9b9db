// The tabs of the built-in browser: which are open, what each shows, and where the one in front lies in the
// window. Every change is announced to the interface. Safe to call from any thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "host/browser/tab_views.h"
#include "host/desktop.h"
#include "protocol/browser.h"

namespace zuvo::host {

enum class OpenIn { ActiveTab, NewTab };

class BrowserManager final : public TabListener {
 public:
  using BrowserTab = protocol::BrowserTab;

  explicit BrowserManager(Desktop& desktop) : desktop_(desktop) {}

  // No tab can be opened before this. The views must outlive the manager.
  void attach(TabViews& views);

  protocol::BrowserPanelState panel_snapshot() const;

  // The given tab, or else the active one.
  Result<BrowserTab> resolve_tab(const std::optional<std::string>& id) const;

  // The active tab, if it shows that page and the page is alive.
  std::optional<BrowserTab> active_tab_showing(std::string_view address) const;

  // Both take text as it was typed, and bring the tab to the front.
  Result<BrowserTab> open_tab(std::string_view typed, OpenIn where);
  Result<BrowserTab> navigate(const std::string& id, std::string_view typed);

  Result<> go(const std::string& id, HistoryStep step);
  void activate(const std::string& id);
  void close(const std::string& id);
  void set_bounds(const protocol::Bounds& bounds, bool visible);

  // Asks the interface to open the panel.
  void request_panel() const;

  // Returns when the tab has stopped loading or is gone, or after a generous while.
  void wait_loaded(const std::string& id, const Cancel& cancel);

  // The value of a script that is run in the tab's page.
  Result<json::Value> eval_wait(const std::string& id, std::string script, const Cancel& cancel);

  Result<Snapshot> snapshot(const std::string& id, SnapshotFormat format, const Cancel& cancel);

  void on_navigation_begun(const std::string& id) override;
  void on_page_load(const std::string& id, std::string address, bool loading) override;
  void on_title_changed(const std::string& id, std::string title) override;
  void on_page_crashed(const std::string& id) override;
  void on_new_window(const std::string& address) override;

 private:
  enum class Health { Alive, Unresponsive, Crashed };

  struct Tab {
    BrowserTab record;
    Health health = Health::Alive;
    int navigations_queued = 0;
    std::optional<TabPlacement> placement;  // as last applied; none while hidden
  };

  template <class T>
  Result<T> ask_page(const std::string& id, const std::function<void(OneShot<Result<T>>)>& ask,
                     const Cancel& limit, std::string_view overdue);

  // These need the lock. The views and the interface are told under it, so they hear of changes in order.
  auto* find(this auto& self, const std::string& id) {
    auto found = std::ranges::find(self.tabs_, id, [](const Tab& tab) { return tab.record.id; });
    return found == self.tabs_.end() ? nullptr : &*found;
  }
  BrowserTab load(Tab& tab, std::string address);
  void prepare_to_leave(Tab& tab);
  protocol::BrowserPanelState state() const;
  void apply_layout();
  void announce();

  Desktop& desktop_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  TabViews* views_ = nullptr;
  std::vector<Tab> tabs_;
  std::optional<std::string> active_;
  std::uint64_t tabs_opened_ = 0;
  std::optional<TabPlacement> panel_;  // none while the interface hides it
};

}  // namespace zuvo::host
