// Keeps the processes that this one starts from outliving it, however it ends. Each child is noted in a file
// of its own launch, with its start time, from its start until it is reaped. A watchdog process, which does
// nothing but wait for this one to end, then ends the tree of every child that the file still lists, and
// the next launch ends what even the watchdog missed, sparing an id that another process has taken since.
//
// Programs that are to live on by themselves, see spawn_detached(), are not noted.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "base/result.h"
#include "os/file.h"

namespace zuvo::os {

class ChildWatch {
 public:
  // Ends what earlier launches left in `folder`, starts the watchdog and notes every child from then on.
  // Call it once, before any thread is started. A failure leaves the children unnoted.
  static Result<std::shared_ptr<ChildWatch>> install(const Path& folder);

  // Stops noting. When this process ends, the watchdog still ends the children that the file lists.
  ~ChildWatch();

  // For os::Process.
  static void started(int pid);
  static void reaped(int pid);

 private:
  ChildWatch(Path file, File log) : file_(std::move(file)), log_(std::move(log)) {}

  // Without a start time, the child has been reaped.
  void note(int pid, std::optional<std::int64_t> started_at);

  const Path file_;
  std::mutex mutex_;
  File log_;
  std::map<int, std::int64_t> running_;  // the start time of each child, in milliseconds since the epoch
  std::size_t lines_ = 0;
};

struct ChildSweep {
  std::size_t ended = 0;   // trees that still ran
  std::size_t reused = 0;  // ids that another process has taken since, which was left alone
};

// Ends the trees that the launch's file lists, and removes the file.
ChildSweep end_listed_children(const Path& file);

}  // namespace zuvo::os
