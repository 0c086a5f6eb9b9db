// The built-in browser panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

// Where the panel lies in the main window.
struct Bounds {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  JSON_RECORD(Bounds);
};

struct BrowserTab {
  std::string id;
  std::string url;
  std::string title;
  bool loading = false;
  JSON_RECORD(BrowserTab);
};

struct BrowserPanelState {
  std::vector<BrowserTab> tabs;
  std::optional<std::string> active;  // the id of the tab in front
  JSON_RECORD(BrowserPanelState);
};

struct BrowserOpResult {
  std::optional<BrowserTab> tab;
  std::optional<std::string> error;
  JSON_RECORD(BrowserOpResult);
};

}  // namespace zuvo::protocol
