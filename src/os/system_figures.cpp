/*
 * Reads the kernel's text tables under /proc and turns the words of one labelled line into
 * numbers. Nothing is kept between calls, and a table that cannot be read counts as empty text, so
 * the figures fall to 0 instead of failing. Processor use is the difference between two readings
 * of running counters.
 */
#include "os/system_figures.h"

#include <sys/utsname.h>

#include <algorithm>

#include "base/text.h"
#include "os/file.h"

namespace zuvo::os {
namespace {

// The numbers on the line of a /proc table that starts with `label`.
std::vector<std::uint64_t> numbers_of(std::string_view table, std::string_view label) {
  std::vector<std::uint64_t> numbers;
  for (auto line : text::lines(table)) {
    if (!line.starts_with(label)) continue;
    // The label and the unit drop out because they do not parse: "MemTotal: 16 kB" gives {16}.
    for (auto word : text::split_whitespace(line))
      if (auto number = text::parse_number<std::uint64_t>(word)) numbers.push_back(*number);
    break;
  }
  return numbers;
}

struct Ticks {
  double idle = 0;
  double total = 0;
};

Ticks processor_ticks() {
  // user, nice, system, idle, iowait, irq, softirq, steal; the guest times are counted in the first two.
  auto columns = numbers_of(read_bytes("/proc/stat").value_or(""), "cpu ");
  // Pads a missing or short line with zeros, so that columns 3 and 4 exist, and cuts off the guest
  // times.
  columns.resize(8);
  Ticks ticks{.idle = static_cast<double>(columns[3] + columns[4])};
  for (auto column : columns) ticks.total += static_cast<double>(column);
  return ticks;
}

utsname system_names() {
  utsname names{};
  uname(&names);
  return names;
}

}  // namespace

MemoryFigures memory_figures() {
  auto table = read_bytes("/proc/meminfo").value_or("");
  auto total = numbers_of(table, "MemTotal:");
  auto available = numbers_of(table, "MemAvailable:");
  if (total.empty() || available.empty()) return {};
  // The table counts in units of 1024 bytes.
  return {total[0] * 1024, std::min(available[0], total[0]) * 1024};
}

double processor_use(Duration sample, const Cancel& cancel) {
  Ticks before = processor_ticks();
  cancel.sleep_for(sample);
  Ticks after = processor_ticks();
  // Equal totals, as after two failed readings, would divide by zero.
  if (after.total <= before.total) return 0;
  // If the total grows by 200 ticks and idle by 50, the use is 100 * (1 - 50 / 200) = 75.
  return std::clamp(100 * (1 - (after.idle - before.idle) / (after.total - before.total)), 0.0, 100.0);
}

std::string processor_architecture() {
  return system_names().machine;
}

}  // namespace zuvo::os
