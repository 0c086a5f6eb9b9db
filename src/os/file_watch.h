// Tells when files change on disk, whatever program changes them. It watches the folders that hold the files
// rather than the files themselves: most programs save by writing another file and renaming it over the old
// one, which would end a watch on the old one. Safe to call from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "base/result.h"
#include "base/task/task_group.h"
#include "os/descriptor.h"
#include "os/path.h"

namespace zuvo::os {

class FileWatch {
 public:
  // Called on the watch's own thread with a watched file that was written and closed, renamed over, moved
  // away or removed. It must not call back into the watch's destructor.
  using Changed = std::function<void(const Path& file)>;

  static Result<std::unique_ptr<FileWatch>> start(Changed changed);

  // Stops the thread; `changed` is not running once it returns.
  ~FileWatch();

  // Watches these files, and only these, from now on. Paths are absolute; a file need not exist yet. A folder
  // that cannot be watched fails the call, but the others are watched all the same.
  Result<> watch(const std::vector<Path>& files);

 private:
  struct Folder {
    Path path;
    std::set<Path> names;
  };

  FileWatch(Descriptor inotify, Changed changed)
      : inotify_(std::move(inotify)), changed_(std::move(changed)) {}

  void run(const Cancel& cancel);
  std::vector<Path> changed_files(std::span<const char> events);

  const Descriptor inotify_;
  const Changed changed_;
  std::mutex mutex_;
  std::map<int, Folder> folders_;  // by watch descriptor
  TaskGroup tasks_;                // last, so that its thread ends before the members that it uses
};

}  // namespace zuvo::os
