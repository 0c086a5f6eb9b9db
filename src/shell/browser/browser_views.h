// The built-in browser's tabs, laid over the interface. They share a web context of their own, which knows
// neither the application's schemes nor its storage. Made and destroyed on the main thread.
#pragma once

#include <functional>
#include <map>

#include "os/path.h"
#include "shell/browser/tab_view.h"

namespace zuvo::shell {

class BrowserViews final : public host::TabViews {
 public:
  BrowserViews(GtkOverlay* overlay, Path data_folder, Path cache_folder);

  // Erases what pages have stored. Call it before the first tab is made.
  void clear_data() const;

  // After this no listener hears anything more. Main thread only.
  void close_all() { tabs_.clear(); }

  void create(const std::string& tab, std::string start_script, host::TabListener& listener) override;
  void close(const std::string& tab) override;
  void show(const std::string& tab, host::TabPlacement placement) override;
  void hide(const std::string& tab) override;
  void navigate(const std::string& tab, std::string address) override;
  void go(const std::string& tab, host::HistoryStep step) override;
  void end_page(const std::string& tab) override;
  void evaluate(const std::string& tab, std::string script, OneShot<Result<std::string>> answer) override;
  void snapshot(const std::string& tab, host::SnapshotFormat format,
                OneShot<Result<host::Snapshot>> answer) override;

 private:
  void post_to(const std::string& tab, std::move_only_function<void(TabView&)> work);
  WebKitWebContext* context();
  void give_focus_back(const TabView& view) const;

  GtkOverlay* overlay_;
  Path data_folder_;
  Path cache_folder_;
  Owned<WebKitWebContext> context_;  // made for the first tab, since it starts a process
  std::map<std::string, TabView> tabs_;
};

}  // namespace zuvo::shell
