/*
 * Runs each task on its own thread and keeps the handle in running_ until the task ends. The
 * ending thread then moves its handle to retired_, after joining the thread that was there before.
 * mutex_ guards both, and join() waits for running_ to empty before it joins the last thread.
 */
#include "base/task/task_group.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>

#include "base/log.h"

namespace zuvo {
namespace {

// Takes the task by value, so that what it owns is gone before it counts as finished.
void run_to_end(std::move_only_function<void()> task) {
  try {
    task();
  } catch (const std::exception& error) {
    log_line("a task failed: {}", error.what());
  }
}

}  // namespace

TaskGroup::~TaskGroup() {
  cancel();
  join();
}

void TaskGroup::spawn(std::move_only_function<void()> task) {
  // Held until the splice, so that a task that ends at once cannot retire before its handle is in
  // running_.
  std::lock_guard lock(mutex_);
  // If no thread starts, running_ is untouched. Splicing moves the node itself, so `self` stays
  // valid.
  std::list<std::thread> started(1);
  started.front() = std::thread([this, self = started.begin(), task = std::move(task)]() mutable {
    run_to_end(std::move(task));
    retire(self);
  });
  running_.splice(running_.end(), started);
}

Result<> TaskGroup::try_spawn(std::move_only_function<void()> task) {
  try {
    spawn(std::move(task));
    return {};
  } catch (const std::system_error& error) {
    return fail(Error::from_errno(error.code().value()));
  }
}

void TaskGroup::retire(std::list<std::thread>::iterator self) {
  std::lock_guard lock(mutex_);
  // The earlier thread is done with the mutex, so it can be joined under the lock. Assigning over
  // a joinable thread would end the process.
  if (retired_.joinable()) retired_.join();
  retired_ = std::move(*self);
  running_.erase(self);
  idle_.notify_all();
}

bool TaskGroup::join(const Cancel& limit) {
  std::unique_lock lock(mutex_);
  if (!limit.wait(idle_, lock, [&] { return running_.empty(); })) return false;
  if (retired_.joinable()) retired_.join();
  return true;
}

void run_in_parallel(std::size_t workers, const std::function<void()>& work) {
  TaskGroup group;
  // Starts at 1 because the caller is a worker too: 4 workers mean 3 new threads.
  for (std::size_t i = 1; i < workers; ++i) group.spawn(work);
  work();
}

Result<> try_run_in_parallel(std::size_t workers, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable decided;
  // Empty while undecided. Threads already started wait for it, and false makes them return
  // without working.
  std::optional<bool> all_started;
  auto work_once_all_started = [&] {
    {
      std::unique_lock lock(mutex);
      decided.wait(lock, [&] { return all_started.has_value(); });
      if (!*all_started) return;
    }
    work();
  };
  Result<> started;
  TaskGroup group;
  for (std::size_t i = 1; i < workers && started; ++i) started = group.try_spawn(work_once_all_started);
  {
    std::lock_guard lock(mutex);
    all_started = started.has_value();
  }
  decided.notify_all();
  if (started) work();
  group.join();
  return started;
}

std::size_t processor_count() {
  // hardware_concurrency() may return 0 when the number is unknown.
  return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace zuvo
