// Counts what one run spends against its limits, and keeps enough of it to ask for a wrap-up. Not
// thread-safe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/events.h"
#include "protocol/run_request.h"

namespace zuvo::runs {

enum class LimitKind { Cost, Steps, Time };
JSON_ENUM(LimitKind, {Cost, "cost"}, {Steps, "steps"}, {Time, "time"});

// A limit of zero is no limit.
bool any_limit_in_force(const protocol::RunLimits& limits);

class RunSupervisor {
 public:
  explicit RunSupervisor(protocol::RunLimits limits) : limits_(limits) {}

  // The first limit that the events reach, once: a run is stopped for one reason only.
  std::optional<LimitKind> observe(const protocol::AgentEvent& event);

  // One more short turn of the same run, in which the agent says where it stopped.
  protocol::RunRequest wrap_up_request(protocol::RunRequest request) const;

  std::uint64_t cost_usd_micros() const { return cost_usd_micros_; }
  std::uint64_t tokens() const { return tokens_; }

 private:
  std::string work_so_far() const;
  std::optional<LimitKind> reached(LimitKind kind);

  protocol::RunLimits limits_;
  std::string text_tail_;
  std::vector<std::string> first_tool_names_;
  std::uint64_t cost_usd_micros_ = 0;
  std::uint64_t tokens_ = 0;
  std::uint32_t steps_ = 0;
  bool limit_reported_ = false;
};

}  // namespace zuvo::runs
