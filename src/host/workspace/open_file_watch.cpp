/*
 * Maps resolved files back to the paths that the page gave, so that a change is reported under the
 * page's own name for it. watch() replaces the whole map and changed() looks files up in it, both
 * under one mutex.
 */
#include "host/workspace/open_file_watch.h"

#include "base/json.h"

namespace zuvo::host {

HostResult<> OpenFileWatch::watch(const std::vector<std::string>& paths) {
  std::map<Path, std::string> shown;
  HostResult<> outcome;
  if (!paths.empty()) {
    auto guard = TRY(workspace_.guard());
    for (const auto& path : paths) {
      // The first refusal is the one returned. Of two paths to one file, the first is kept.
      auto file = guard.resolve(path);
      if (file)
        shown.emplace(*file, path);
      else if (outcome)
        outcome = fail(IpcError::not_authorized(file.error().message));
    }
  }
  std::vector<Path> files;
  for (const auto& [file, path] : shown) files.push_back(file);

  std::lock_guard lock(mutex_);
  shown_ = std::move(shown);
  if (!watch_) {
    if (files.empty()) return outcome;
    watch_ = TRY(os::FileWatch::start([this](const Path& file) { changed(file); }));
  }
  auto watched = watch_->watch(files);
  if (!watched && outcome) return fail(watched.error());
  return outcome;
}

void OpenFileWatch::changed(const Path& file) {
  std::string path;
  {
    // The lock ends before the event is sent, so the desktop is not called while it is held.
    std::lock_guard lock(mutex_);
    auto shown = shown_.find(file);
    if (shown == shown_.end()) return;
    path = shown->second;
  }
  desktop_.emit("workspace://file-changed", json::write(json::object({{"path", path}})));
}

}  // namespace zuvo::host
