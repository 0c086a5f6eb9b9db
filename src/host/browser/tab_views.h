// What the built-in browser needs from the window: a web view for each tab.
#pragma once

#include <string>

#include "base/record.h"
#include "base/result.h"
#include "base/task/one_shot.h"

namespace zuvo::host {

enum class HistoryStep { Back, Forward, Reload };
JSON_ENUM(HistoryStep, {Back, "back"}, {Forward, "forward"}, {Reload, "reload"});

// In logical pixels of the window.
struct TabPlacement {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;

  bool operator==(const TabPlacement&) const = default;
};

struct SnapshotFormat {
  int max_width = 0;
  int max_height = 0;
  int jpeg_quality = 0;
};

struct Snapshot {
  std::string jpeg;
  int width = 0;
  int height = 0;
};

// What happens inside the views. No call waits.
class TabListener {
 public:
  virtual ~TabListener() = default;

  // A call of navigate() or go() has been carried out. Reports up to now were about the page before.
  virtual void on_navigation_begun(const std::string& tab) = 0;

  // The address is always the main frame's, and empty while it has none.
  virtual void on_page_load(const std::string& tab, std::string address, bool loading) = 0;
  virtual void on_title_changed(const std::string& tab, std::string title) = 0;
  virtual void on_page_crashed(const std::string& tab) = 0;
  virtual void on_new_window(const std::string& address) = 0;
};

// Safe to call from any thread. Each call only queues its work, so none waits or reaches the listener, and
// the work is done in the order of the calls.
class TabViews {
 public:
  virtual ~TabViews() = default;

  // The view starts hidden. `start_script` runs in the top frame of each page, before the page's own.
  virtual void create(const std::string& tab, std::string start_script, TabListener& listener) = 0;
  virtual void close(const std::string& tab) = 0;

  virtual void show(const std::string& tab, TabPlacement placement) = 0;
  virtual void hide(const std::string& tab) = 0;

  virtual void navigate(const std::string& tab, std::string address) = 0;
  virtual void go(const std::string& tab, HistoryStep step) = 0;

  // Ends the process of a page that hangs. The next load gets a new one.
  virtual void end_page(const std::string& tab) = 0;

  // Answers with the script's value as JSON text.
  virtual void evaluate(const std::string& tab, std::string script, OneShot<Result<std::string>> answer) = 0;

  // A picture of the viewport, made smaller if it must be to fit the format.
  virtual void snapshot(const std::string& tab, SnapshotFormat format, OneShot<Result<Snapshot>> answer) = 0;
};

}  // namespace zuvo::host
