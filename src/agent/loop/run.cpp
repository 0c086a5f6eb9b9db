/*
 * Runs the turn loop and turns its outcome into one last event, either on the caller's thread or
 * on a task that feeds a bounded channel.
 */
#include "agent/loop/run.h"

#include "agent/loop/turn_loop.h"
#include "base/scope_exit.h"

namespace zuvo::loop {
namespace {

constexpr std::size_t event_capacity = 512;

// Takes the outcome by value, so callers pass a copy and can still return their own.
EngineEvent final_event(EngineResult<AgentOutput> outcome) {
  if (!outcome) return event::Error{outcome.error().message()};
  return event::Complete{*std::move(outcome)};
}

}  // namespace

EngineResult<AgentOutput> agent_run(Agent& agent, std::string_view prompt) {
  auto outcome = agent_turn_loop({agent, agent.settings.cancel_token, {}}, prompt);
  agent.agent_emit(final_event(outcome));
  return outcome;
}

EngineResult<AgentOutput> agent_run_read(Agent& agent, std::string_view prompt, const EventReader& read) {
  auto outcome = agent_turn_loop({agent, agent.settings.cancel_token, read}, prompt);
  // Unlike the sends during the run, this one does not check for an empty `read`, which would
  // throw here.
  read(final_event(outcome));
  return outcome;
}

EngineEventStream::EngineEventStream(std::shared_ptr<Agent> agent, std::string prompt)
    : events_(event_capacity), task_(agent->settings.cancel_token) {
  // The task holds `this`, so the stream must stay at one address, and shares ownership of the
  // agent.
  task_.spawn([this, agent = std::move(agent), prompt = std::move(prompt)] {
    ScopeExit end_of_stream([&] { events_.close(); });
    auto read = [this](EngineEvent event) { events_.send(std::move(event), task_.token()); };
    // Sent without the run's token, so that a cancelled run can still deliver its last event.
    events_.send(final_event(agent_turn_loop({*agent, task_.token(), read}, prompt)), {});
  });
}

std::optional<EngineEvent> EngineEventStream::next(const Cancel& cancel) {
  if (cancel.cancelled()) return std::nullopt;
  return events_.receive(cancel);
}

std::unique_ptr<EngineEventStream> agent_run_stream(std::shared_ptr<Agent> agent, std::string prompt) {
  return std::make_unique<EngineEventStream>(std::move(agent), std::move(prompt));
}

}  // namespace zuvo::loop
