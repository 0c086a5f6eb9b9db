#include "base/task/alarm_clock.h"

#include <thread>

namespace zuvo {

AlarmClock& AlarmClock::shared() {
  // Never destroyed: tokens in other static objects may outlive any order of destruction.
  static auto* const clock = new AlarmClock;
  return *clock;
}

AlarmClock::AlarmClock() {
  std::thread([this] { run(); }).detach();
}

AlarmClock::Key AlarmClock::add(Instant when, std::function<void()> ring) {
  std::lock_guard lock(mutex_);
  Key key{when, ++last_id_};
  alarms_.emplace(key, std::move(ring));
  if (when < wakes_at_) {
    wakes_at_ = when;
    changed_.notify_one();
  }
  return key;
}

void AlarmClock::remove(const Key& key) {
  std::lock_guard lock(mutex_);
  alarms_.erase(key);
}

void AlarmClock::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    // Most alarms are removed long before they ring. Keeping the old time until it passes spares this
    // thread a wake-up for each of them.
    if (Instant planned = wakes_at_; planned > Clock::now()) {
      changed_.wait_until(lock, planned);
      continue;
    }
    wakes_at_ = alarms_.empty() ? Instant::max() : alarms_.begin()->first.first;
    if (wakes_at_ > Clock::now()) continue;
    auto due = alarms_.extract(alarms_.begin());
    lock.unlock();
    due.mapped()();
    lock.lock();
  }
}

}  // namespace zuvo
