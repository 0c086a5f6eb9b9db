// The web view of one tab. It shows pages of the web and nothing else, and has no way to the back end. Main
// thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "host/browser/tab_views.h"
#include "shell/glib.h"

namespace zuvo::shell {

class TabView {
 public:
  TabView(WebKitWebContext* context, std::string id, const std::string& start_script,
          host::TabListener& listener);
  TabView(const TabView&) = delete;
  TabView& operator=(const TabView&) = delete;
  ~TabView();

  WebKitWebView* view() const { return view_.get(); }
  GtkWidget* widget() const { return GTK_WIDGET(view()); }

  // Where it lies in the window. A hidden view lies outside it and keeps its size, so that the agent can go
  // on reading and picturing its page.
  GdkRectangle area() const;
  void show(host::TabPlacement placement);
  void hide();

  void navigate(const std::string& address);
  void go(host::HistoryStep step);
  void evaluate(const std::string& script, OneShot<Result<std::string>> answer) const;

 private:
  void report_changes();
  void report_load() const;

  std::string id_;
  host::TabListener& listener_;
  Owned<WebKitWebView> view_;
  host::TabPlacement placement_{.width = 960, .height = 640};
};

}  // namespace zuvo::shell
