// Owns threads. Each task gets one of its own, so no task ever queues behind another, and the group
// cancels and joins what is left when it ends. Declare it after the members that its tasks use, and never
// let one of its own tasks destroy it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "base/result.h"
#include "base/task/cancel.h"

namespace zuvo {

class TaskGroup {
 public:
  explicit TaskGroup(const Cancel& parent = {}) : cancel_(parent.child()) {}
  ~TaskGroup();

  // Callable from any thread, also from a task of this group.
  void spawn(std::move_only_function<void()> task);
  // The same, but fails with the system's error when it would start no thread, and the task, with what it
  // owns, is dropped.
  [[nodiscard]] Result<> try_spawn(std::move_only_function<void()> task);

  // Ends when the group does, or its parent. Tasks watch it, or children of it.
  const Cancel& token() const { return cancel_; }
  void cancel() const { cancel_.cancel(); }

  // Waits until no task is running. False if `limit` ended first.
  bool join(const Cancel& limit = {});

 private:
  void retire(std::list<std::thread>::iterator self);

  Cancel cancel_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::list<std::thread> running_;
  std::thread retired_;  // each ending task joins the one before it, so that stacks do not pile up
};

// Runs `work` on `workers` threads, the caller's among them, and returns when all have finished.
void run_in_parallel(std::size_t workers, const std::function<void()>& work);
// The same, but runs `work` nowhere unless every thread could be started, and gives the system's error then.
[[nodiscard]] Result<> try_run_in_parallel(std::size_t workers, const std::function<void()>& work);

// The number of processors, at least 1.
std::size_t processor_count();

}  // namespace zuvo
