/*
 * Counts takes down within a window under a lock; the first call a minute or more after the window
 * began refills it.
 */
#include "host/processes/terminal_budget.h"

namespace zuvo::host {

bool TerminalBudget::take(Instant now) {
  std::lock_guard lock(mutex_);
  if (now - window_start_ >= 1min) {
    window_start_ = now;
    left_ = capacity;
  }
  if (left_ == 0) return false;
  --left_;
  return true;
}

}  // namespace zuvo::host
