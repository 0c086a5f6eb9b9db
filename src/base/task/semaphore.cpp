/*
 * Grants turns by position in one numbered queue: joining appends a place, waiting lasts until
 * that place is among the first ones, and destroying a permit removes it and wakes the rest.
 */
#include "base/task/semaphore.h"

#include <algorithm>
#include <deque>

namespace zuvo {

struct Semaphore::Line {
  // With 2 permits and places 3, 5 and 8, places[2] is 8, so 3 and 5 hold and 8 waits.
  bool holds(std::uint64_t number) const { return places.size() <= permits || number < places[permits]; }

  std::size_t permits = 0;
  std::mutex mutex;
  std::condition_variable moved;
  std::deque<std::uint64_t> places;  // ascending
  std::uint64_t last_number = 0;
};

Semaphore::Permit& Semaphore::Permit::operator=(Permit other) noexcept {
  std::swap(line_, other.line_);
  std::swap(number_, other.number_);
  return *this;
}

Semaphore::Permit::~Permit() {
  // A moved-from permit has no line and gives nothing up.
  if (!line_) return;
  std::lock_guard lock(line_->mutex);
  line_->places.erase(std::ranges::lower_bound(line_->places, number_));
  line_->moved.notify_all();
}

bool Semaphore::Permit::wait(const Cancel& cancel) const {
  std::unique_lock lock(line_->mutex);
  return cancel.wait(line_->moved, lock, [&] { return line_->holds(number_); });
}

Semaphore::Semaphore(std::size_t permits) : line_(std::make_shared<Line>()) {
  line_->permits = permits;
}

std::optional<Semaphore::Permit> Semaphore::acquire(const Cancel& cancel) {
  Permit permit = join_line();
  // On failure the permit's destructor takes its place out of the line.
  if (!permit.wait(cancel)) return std::nullopt;
  return permit;
}

std::optional<Semaphore::Permit> Semaphore::try_acquire() {
  return acquire(Cancel().with_timeout(0s));
}

Semaphore::Permit Semaphore::join_line() {
  std::lock_guard lock(line_->mutex);
  line_->places.push_back(++line_->last_number);
  return {line_, line_->last_number};
}

}  // namespace zuvo
