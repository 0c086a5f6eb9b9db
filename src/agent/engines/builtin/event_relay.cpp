#include "agent/engines/builtin/event_relay.h"

#include "agent/runs/engine_failure.h"
#include "agent/runs/saturating.h"

namespace zuvo::builtin {
namespace {

namespace event = loop::event;
using protocol::AgentError;

constexpr std::uint32_t max_local_failures = 3;

}  // namespace

void EventRelay::announce() const {
  run_.events.send(protocol::RunMeta{run_.request.run_id, "brisel"});
  run_.events.send(estimate_.snapshot());
}

void EventRelay::on_event(const loop::EngineEvent& event, std::span<const model::Message> conversation) {
  if (const auto* call = std::get_if<event::ToolCallEnd>(&event)) watch_local_model(*call);
  // The tool pipeline announces the calls of the tools offered. A call of any other tool never reaches it,
  // and without this its refusal would not be among the run's steps, whatever the reply then claims to have
  // done.
  if (const auto* call = std::get_if<event::ToolCallStart>(&event); call && !offered_.contains(call->name))
    send(protocol::ToolStart{call->id, call->name, call->input});
  auto converted = mapping_.convert(event);
  if (!converted || !send(*std::move(converted))) return;

  completed_ = std::holds_alternative<event::Complete>(event);
  if (const auto* turn = std::get_if<event::TurnComplete>(&event))
    report_context(conversation, turn->usage.input_tokens + turn->usage.output_tokens);
  if (std::holds_alternative<event::CompactionEnd>(event)) report_context(conversation, 0);
}

runs::RunResult EventRelay::conclude(const loop::EngineResult<loop::AgentOutput>& ended) const {
  if (completed_) {
    return runs::RunOutcome{run_.request.run_id, usd_to_micros(ended->usage.cost_usd.value_or(0)),
                            runs::saturate_u32(tokens_used(ended->usage))};
  }
  if (failures_in_a_row_ >= max_local_failures) {
    return fail(
        AgentError(AgentError::Kind::LocalToolsMisused,
                   run_.request.model.model +
                       " couldn't use the coding tools correctly, so the run was stopped. Small models "
                       "often can't — try a larger one, such as Qwen2.5 Coder 7B."));
  }
  if (ended || engine_.cancelled()) return fail(AgentError::cancelled());
  return fail(runs::engine_error_classify(ended.error()));
}

// A refusal is the user's or the policy's doing, not the model's.
void EventRelay::watch_local_model(const event::ToolCallEnd& call) {
  if (!run_.request.local_runtime || engine_.cancelled()) return;
  if (call.is_error && call.content.starts_with("Permission denied")) return;
  failures_in_a_row_ = call.is_error ? failures_in_a_row_ + 1 : 0;
  if (failures_in_a_row_ >= max_local_failures) engine_.cancel();
}

void EventRelay::report_context(std::span<const model::Message> conversation, std::uint64_t counted_tokens) {
  estimate_.measure_messages(conversation);
  send(counted_tokens != 0 ? estimate_.report(counted_tokens) : estimate_.snapshot());
}

// Nothing goes out once the run is stopping, and a run that nobody listens to is stopped.
bool EventRelay::send(protocol::AgentEvent event) const {
  if (!engine_.cancelled() && run_.events.send(std::move(event))) return true;
  engine_.cancel();
  return false;
}

}  // namespace zuvo::builtin
