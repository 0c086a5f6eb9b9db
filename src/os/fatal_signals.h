// A last word from a process that dies of a fault: one line on standard error that names the signal and
// where it struck, then a short backtrace. The process still ends as the signal would end it, so the system
// keeps its own record (a core, the kernel's line), and a handler that was there before ours, such as a
// sanitizer's, still runs after it.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zuvo::os {

// Made once at start-up, on the main thread, before other threads start.
void report_fatal_signals();

// What the line tells of one fault.
struct FatalSignal {
  int number = 0;
  int code = 0;                    // si_code: how it was raised
  std::uintptr_t address = 0;      // si_addr, for the faults that have one
  std::uintptr_t instruction = 0;  // where the thread was, or 0 if unknown
  pid_t sender = 0;                // for a signal that another process sent; 0 if this one raised it
};

// Writes the line into `buffer`, without allocating, and gives its length: safe in a signal handler. The
// line ends with a newline, and is cut short, still ending with one, if `buffer` is too small.
std::size_t format_fatal_signal(const FatalSignal& fault, std::span<char> buffer);

}  // namespace zuvo::os
