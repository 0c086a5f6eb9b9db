// A short wait for hand-offs between threads so brief that putting a thread to sleep and waking it again
// would cost more than the wait itself. Use it only before a wait that blocks, and keep the limit to
// microseconds.
#pragma once

#include <chrono>
#include <thread>

namespace zuvo {

// Polls `ready` until it is true or `limit` has passed. True if it became ready. It gives up the processor
// between looks: on an idle machine that returns at once, and on a busy one it lets the thread that it waits
// for run instead of keeping it off the processor.
template <class Ready>
bool spin_until(Ready ready, std::chrono::nanoseconds limit) {
  constexpr unsigned polls_between_clock_reads = 16;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (unsigned poll = 1;; ++poll) {
    if (ready()) return true;
    if (poll % polls_between_clock_reads == 0 && std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
}

}  // namespace zuvo
