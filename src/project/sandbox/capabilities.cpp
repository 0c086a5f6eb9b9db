#include "project/sandbox/capabilities.h"

#include "base/time.h"

namespace zuvo::sandbox {
namespace {

constexpr const char* violation_kinds[] = {"outside_root_read_denied", "outside_root_write_denied",
                                           "process_tree_contained", "privilege_escalation_denied",
                                           "egress_denied"};

// The fraction has as many groups of three digits as it needs.
std::string precise_timestamp(std::chrono::system_clock::time_point time) {
  auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  auto fraction = fmt::format("{:09}", std::chrono::nanoseconds(time - seconds).count());
  while (fraction.ends_with("000")) fraction.resize(fraction.size() - 3);
  return fmt::format("{}{}{}+00:00", format_utc(seconds.time_since_epoch().count(), "%Y-%m-%dT%H:%M:%S"),
                     fraction.empty() ? "" : ".", fraction);
}

}  // namespace

SandboxCapabilities sandbox_capabilities(std::chrono::system_clock::time_point now) {
  SandboxCapabilities report{.platform = "linux",
                             .generated_at = precise_timestamp(now),
                             .unavailable_reasons = {"mechanism_unavailable"}};
  for (const char* kind : violation_kinds)
    report.checks.push_back({.kind = kind, .status = "probe_not_implemented"});
  return report;
}

}  // namespace zuvo::sandbox
