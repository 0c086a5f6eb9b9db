// A busy wait for hand-offs between threads so brief that putting a thread to sleep and waking it again would
// cost more than the wait itself. Use it only before a wait that blocks, and keep the limit to microseconds.
#pragma once

#include <chrono>
#include <thread>

namespace zuvo {

// Polls `ready` until it is true or `limit` has passed. True if it became ready. On a single processor the
// thread that would make it ready cannot run meanwhile, so there it only looks once.
template <class Ready>
bool spin_until(Ready ready, std::chrono::nanoseconds limit) {
  static const bool has_other_processors = std::thread::hardware_concurrency() > 1;
  if (!has_other_processors) return ready();
  constexpr unsigned polls_between_clock_reads = 64;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (unsigned poll = 1;; ++poll) {
    if (ready()) return true;
    if (poll % polls_between_clock_reads == 0 && std::chrono::steady_clock::now() >= deadline) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
  }
}

}  // namespace zuvo
