// Puts the events of the built-in engine into the vocabulary that all engines share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/loop/engine_event.h"
#include "protocol/events.h"

namespace zuvo::builtin {

// One for each run: the engine reports running totals of its cost, and the run reports increments.
class EventMapping {
 public:
  explicit EventMapping(std::string run_id) : run_id_(std::move(run_id)) {}

  // Nothing for an event that the user does not see. That includes a failure, which is the run's result.
  std::optional<protocol::AgentEvent> convert(const loop::EngineEvent& event);

 private:
  protocol::CostUpdate cost_since_last(const loop::event::UsageUpdate& totals);

  std::string run_id_;
  loop::event::UsageUpdate reported_;
};

// Always an object, and one with an "error" when the call failed.
json::Value tool_result_object(std::string_view output, bool is_error);

// Rounded; zero for a negative amount.
std::uint64_t usd_to_micros(double usd);
std::uint64_t tokens_used(const model::Usage& usage);

}  // namespace zuvo::builtin
