// Limits how many terminals the interface may create in a minute. Safe to call from any thread.
#pragma once

#include <mutex>

#include "base/time.h"

namespace zuvo::host {

class TerminalBudget {
 public:
  // False when this minute's share is used up.
  bool take(Instant now = Clock::now());

 private:
  static constexpr int capacity = 20;

  std::mutex mutex_;
  Instant window_start_ = Clock::now();
  int left_ = capacity;
};

}  // namespace zuvo::host
