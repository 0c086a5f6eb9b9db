/*
 * Times callables by the shortest of several runs and prints each figure as one aligned row. The
 * two timing functions start at infinity and shrink through std::min; compare divides one minimum
 * by the other and hands the ratio to report_at_most. The three report functions all end in
 * print_row and differ only in the target and verdict they pass. A missed target shows only in the
 * printed verdict: nothing here changes the exit status.
 */
#include "ratio.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "base/time.h"

namespace zuvo::bench {
namespace {

// Greater than any real time, so the first run always replaces it. With zero runs it stays, and
// compare then divides infinity by infinity: the NaN fails `<=` and the row says MISSED.
constexpr double unmeasured = std::numeric_limits<double>::infinity();

void print_row(std::string_view what, double figure, std::string_view unit, std::string_view target,
               std::string_view verdict) {
  fmt::print("{:<78} {:>10.2f} {:<5} {:<12} {}\n", what, figure, unit, target, verdict);
  // Without the flush, rows sent to a pipe or a file would stay buffered while later benchmarks
  // run.
  std::fflush(stdout);
}

}  // namespace

double seconds(const std::function<void()>& work, int runs) {
  double shortest = unmeasured;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    work();
    shortest = std::min(shortest, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return shortest;
}

Shortest shortest_in_turns(const std::function<void()>& ours, const std::function<void()>& yardstick,
                           int runs) {
  Shortest shortest{.ours = unmeasured, .yardstick = unmeasured};
  for (int run = 0; run < runs; ++run) {
    shortest.yardstick = std::min(shortest.yardstick, seconds(yardstick, 1));
    shortest.ours = std::min(shortest.ours, seconds(ours, 1));
  }
  return shortest;
}

void compare(std::string_view what, double at_most, const std::function<void()>& ours,
             const std::function<void()>& yardstick, int runs) {
  auto shortest = shortest_in_turns(ours, yardstick, runs);
  report_at_most(what, shortest.ours / shortest.yardstick, at_most);
}

void report_at_most(std::string_view what, double figure, double target, std::string_view unit) {
  print_row(what, figure, unit, fmt::format("<= {}", target), figure <= target ? "met" : "MISSED");
}

void report_at_least(std::string_view what, double figure, double target, std::string_view unit) {
  print_row(what, figure, unit, fmt::format(">= {}", target), figure >= target ? "met" : "MISSED");
}

void report(std::string_view what, double figure, std::string_view unit) {
  print_row(what, figure, unit, "", "");
}

double peak_mebibytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kibibytes, so 131072 becomes 128.
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace zuvo::bench
