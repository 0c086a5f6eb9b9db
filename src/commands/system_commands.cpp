// The machine and the process.
#include <array>
#include <cmath>

#include "base/task/task_group.h"
#include "commands/areas.h"
#include "os/environment.h"
#include "os/system_figures.h"
#include "project/sandbox/capabilities.h"
#include "protocol/application.h"
#include "protocol/manifest.h"

namespace zuvo::commands {
namespace {

constexpr Duration processor_sample = 200ms;

// Rounds by way of hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
double two_decimals(double value) {
  return std::round(value * 100) / 100;
}

// The count becomes a double before the division, so that fractions survive: 1,000,000 bytes give
// 0.9537, rounded to 0.95, where whole-number division would give 0.
double mebibytes(std::uint64_t bytes) {
  return two_decimals(static_cast<double>(bytes) / 1024 / 1024);
}

protocol::SystemSnapshot system_snapshot(const Call& call) {
  return system_snapshot_of(os::memory_figures(), os::processor_use(processor_sample, call.cancel));
}

std::string_view app_get_platform(const Call&) {
  return protocol::manifest::platform;
}

// The outside editors that a file can be sent to, each named when its program is on PATH.
std::vector<std::string> app_installed_editors(const Call&) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 2> editors{
      {{"vscode", "code"}, {"cursor", "cursor"}}};
  // Keeps the order of the table above, and stays empty when no program is found.
  std::vector<std::string> found;
  for (auto [editor, program] : editors) {
    if (os::find_program(program)) found.emplace_back(editor);
  }
  return found;
}

}  // namespace

protocol::SystemSnapshot system_snapshot_of(os::MemoryFigures memory, double processor_use) {
  auto [total, available] = memory;
  // Relies on available being no larger than total.
  auto used = total - available;
  // The percent is scaled and rounded in one go: 2 used bytes of 3 are 0.66667, which times 10000
  // rounds to 6667, and over 100 gives 66.67. A total of 0 is caught first, as 0 divided by 0 is
  // not a number.
  return {
      .memory_total_mb = mebibytes(total),
      .memory_free_mb = mebibytes(available),
      .memory_used_mb = mebibytes(used),
      .memory_used_percent =
          total == 0 ? 0 : std::round(static_cast<double>(used) / static_cast<double>(total) * 10000) / 100,
      .cpu_count = processor_count(),
      .cpu_usage_percent = two_decimals(processor_use),
      .platform = this_platform(),
  };
}

// Shared by capabilities_get and the system snapshot, so both describe the platform alike. A
// missing system version reads "unknown".
protocol::PlatformInfo this_platform() {
  return {std::string(protocol::manifest::platform), os::processor_architecture(),
          sandbox::sandbox_capabilities().os_version.value_or("unknown")};
}

void add_system_commands(CommandTable& table) {
  table.add("app_get_platform", {}, app_get_platform);
  table.add("app_installed_editors", {}, app_installed_editors);
  // Not at once: its processor sample waits 200 ms, which would hold the window that long.
  table.add("get_system_snapshot", {}, system_snapshot);
}

}  // namespace zuvo::commands
