// Passes the events of a run's agent on, keeps the context figures current, and says how the run ended.
// It works on the agent's own thread, so a reply's text is always out before the cards of its tool calls.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>

#include "agent/engines/builtin/event_mapping.h"
#include "agent/loop/agent.h"
#include "agent/runs/context_estimate.h"
#include "agent/runs/engine_adapter.h"

namespace zuvo::builtin {

class EventRelay {
 public:
  // `engine` is the agent's token, which the relay ends when the run must stop. `offered` names the tools
  // that the agent was given.
  EventRelay(const runs::RunContext& run, const Cancel& engine, runs::ContextEstimate estimate,
             std::set<std::string, std::less<>> offered)
      : run_(run),
        engine_(engine),
        estimate_(std::move(estimate)),
        mapping_(run.request.run_id),
        offered_(std::move(offered)) {}

  void announce() const;
  void on_event(const loop::EngineEvent& event, std::span<const model::Message> conversation);
  runs::RunResult conclude(const loop::EngineResult<loop::AgentOutput>& ended) const;

 private:
  void watch_local_model(const loop::event::ToolCallEnd& call);
  void report_context(std::span<const model::Message> conversation, std::uint64_t counted_tokens);
  bool send(protocol::AgentEvent event) const;

  const runs::RunContext& run_;
  const Cancel engine_;
  runs::ContextEstimate estimate_;
  EventMapping mapping_;
  const std::set<std::string, std::less<>> offered_;
  std::uint32_t failures_in_a_row_ = 0;
  bool completed_ = false;  // run_complete has gone out
};

}  // namespace zuvo::builtin
