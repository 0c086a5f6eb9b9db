// A benchmark here is a ratio: our cost over that of a yardstick, measured in the same run, so that the
// figure means the same on any machine. Each bench/<area>.bench.cpp is a program with its own main(), and
// its first line names the libraries that it needs.
//
//   // Links: os
//   int main() {
//     bench::compare("walk 50,000 files / rg --files", 1.25, [&] { walk(); }, [&] { run_rg(); });
//   }
#pragma once

#include <functional>
#include <string_view>

namespace zuvo::bench {

// The shortest of several runs, in seconds: the one that other work on the machine disturbed least.
double seconds(const std::function<void()>& work, int runs = 5);

struct Shortest {
  double ours;
  double yardstick;
};

// Runs the two in turns, so that a change in what else the machine does meets both alike, and gives the
// shortest time of each in seconds.
Shortest shortest_in_turns(const std::function<void()>& ours, const std::function<void()>& yardstick,
                           int runs = 5);

// Runs the two in turns, and prints the ratio of their shortest times beside the target.
void compare(std::string_view what, double at_most, const std::function<void()>& ours,
             const std::function<void()>& yardstick, int runs = 5);

// Print a row for a figure that was measured in some other way.
void report_at_most(std::string_view what, double figure, double target, std::string_view unit = "x");
void report_at_least(std::string_view what, double figure, double target, std::string_view unit = "x");

// Print a figure that has no target, which explains the rows around it.
void report(std::string_view what, double figure, std::string_view unit = "x");

// The most memory that this process has held so far.
double peak_mebibytes();

// Keeps the compiler from dropping the work that made `value`.
template <class T>
void keep(const T& value) {
  asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace zuvo::bench
