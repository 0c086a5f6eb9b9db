// Cuts a file change off at each of its steps, as a crash of the process would.
#pragma once

#include <cstddef>
#include <functional>

#include "os/file_change.h"

namespace zuvo::testing {

// Runs `change` with the file changes that it makes stopped after `steps` steps, and says whether that
// stopped one. Call it with 0, 1, 2... until it answers false: each step has then been a crash point.
inline bool stop_file_changes_after(std::size_t steps, const std::function<void()>& change) {
  std::size_t taken = 0;
  bool stopped = false;
  {
    os::FileChangeStepHook hook([&] {
      stopped = stopped || taken == steps;
      ++taken;
      return !stopped;
    });
    change();
  }
  return stopped;
}

}  // namespace zuvo::testing
