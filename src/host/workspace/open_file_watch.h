// Tells the page when a file that it shows is changed on disk by anything: a shell, a terminal, the agent,
// git. An editor without edits then follows the disk at once, and one with edits can warn. Safe to call from
// any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "host/desktop.h"
#include "host/workspace/workspace.h"
#include "os/file_watch.h"

namespace zuvo::host {

class OpenFileWatch {
 public:
  OpenFileWatch(const Workspace& workspace, Desktop& desktop) : workspace_(workspace), desktop_(desktop) {}

  // Watches these files of the open workspace, and no others; each change is the event
  // "workspace://file-changed" with the path as it is given here. A path that cannot be watched fails the
  // call, but the others are watched all the same.
  HostResult<> watch(const std::vector<std::string>& paths);

 private:
  void changed(const Path& file);

  const Workspace& workspace_;
  Desktop& desktop_;
  std::mutex mutex_;
  std::map<Path, std::string> shown_;     // the path that the page gave, by the file that it names
  std::unique_ptr<os::FileWatch> watch_;  // started on first use; last, so that its thread ends first
};

}  // namespace zuvo::host
