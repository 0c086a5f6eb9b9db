// The one thread that ends tokens at their deadlines. Everything else uses Cancel::with_deadline.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "base/time.h"

namespace zuvo {

class AlarmClock {
 public:
  using Key = std::pair<Instant, std::uint64_t>;

  static AlarmClock& shared();

  Key add(Instant when, std::function<void()> ring);
  void remove(const Key& key);

 private:
  AlarmClock();
  [[noreturn]] void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<Key, std::function<void()>> alarms_;
  Instant wakes_at_ = Instant::max();
  std::uint64_t last_id_ = 0;
};

}  // namespace zuvo
