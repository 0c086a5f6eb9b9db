/*
 * Creates agents with their defaults filled in, and passes their events on. agent_builder_build
 * refuses a builder without a provider and settles the folder, policy and instructions before the
 * constructor makes the settings constant.
 */
#include "agent/loop/agent.h"

#include "base/text.h"
#include "os/user_folders.h"

namespace zuvo::loop {

// The history is taken out before the builder moves into `settings`, which relies on `history` and
// `usage` being declared first.
Agent::Agent(AgentBuilder builder)
    : history(std::exchange(builder.history, {})),
      usage(builder.initial_usage),
      settings(std::move(builder)) {
  if (settings.event_broadcast_capacity) event_broadcast.emplace(*settings.event_broadcast_capacity);
}

void Agent::agent_emit(const EngineEvent& event) {
  if (settings.event_filter && !settings.event_filter(event)) return;
  if (settings.event_callback) settings.event_callback(event);
  if (event_broadcast) event_broadcast->send(event);
  // The task holds copies of the handler and the event, because it can outlive this call.
  for (const auto& handler : settings.event_handlers)
    handler_tasks_.spawn([handler, event] { handler->on_event(event); });
}

EngineResult<std::shared_ptr<Agent>> agent_builder_build(AgentBuilder builder) {
  if (!builder.provider) return fail(model::EngineError::configuration("Provider is required"));
  if (builder.working_dir.empty()) builder.working_dir = os::working_folder().value_or(".");
  if (!builder.permission_policy) builder.permission_policy = std::make_shared<AllowAllPolicy>();
  if (text::is_blank(builder.compaction_instructions.value_or(""))) builder.compaction_instructions.reset();
  return std::make_shared<Agent>(std::move(builder));
}

}  // namespace zuvo::loop
