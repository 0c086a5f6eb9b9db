// The web view that shows the interface. It never leaves its origin, and loads again when its process dies.
// Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "os/path.h"
#include "shell/automation.h"
#include "shell/glib.h"

namespace zuvo::shell {

class MainView {
 public:
  struct Options {
    std::string origin;
    Path data_folder;
    Path cache_folder;
    Automation automation;
    std::function<void(std::string url)> open_link;  // for links that would leave the page
  };

  explicit MainView(Options options);

  WebKitWebContext* context() const { return context_.get(); }
  WebKitWebView* view() const { return view_.get(); }

  void load() const;

  // Erases all that the page has stored, then loads it.
  void clear_data_and_load();

  // Lets the page save what it holds, as it does when it is left, and waits a moment for that.
  void unload() const;

 private:
  void keep_to_origin();
  void allow_automation();

  Options options_;
  Owned<WebKitWebContext> context_;
  Owned<WebKitWebView> view_;
};

}  // namespace zuvo::shell
