/*
 * Fills in a fixed report without probing the system; only the time stamp depends on the call.
 */
#include "project/sandbox/capabilities.h"

#include "base/precise_time.h"

namespace zuvo::sandbox {
namespace {

constexpr const char* violation_kinds[] = {"outside_root_read_denied", "outside_root_write_denied",
                                           "process_tree_contained", "privilege_escalation_denied",
                                           "egress_denied"};

}  // namespace

SandboxCapabilities sandbox_capabilities(std::chrono::system_clock::time_point now) {
  // Fields not named here keep their defaults, so `available` stays false and the version and
  // mechanism stay empty.
  SandboxCapabilities report{.platform = "linux",
                             .generated_at = format_precise_time(now),
                             .unavailable_reasons = {"mechanism_unavailable"}};
  // Each check likewise keeps `verified` at false.
  for (const char* kind : violation_kinds)
    report.checks.push_back({.kind = kind, .status = "probe_not_implemented"});
  return report;
}

}  // namespace zuvo::sandbox
