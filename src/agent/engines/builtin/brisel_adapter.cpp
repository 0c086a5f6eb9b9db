/*
 * Runs the built-in agent loop for a request, and can also estimate a request's context without
 * running it. Both ways go through `brief`, which gathers the offered tools, system prompt,
 * messages and estimate. `drive` then opens the tool pipeline, wires it to the agent through a
 * bridge, and lets a relay follow the loop's events and form the result. Much is handed over by
 * move, so the order of steps in `drive` matters.
 */
#include "agent/engines/builtin/brisel_adapter.h"

#include "agent/engines/builtin/agent_settings.h"
#include "agent/engines/builtin/event_relay.h"
#include "agent/engines/builtin/helpers/helper_tool.h"
#include "agent/engines/builtin/history.h"
#include "agent/engines/builtin/resources.h"
#include "agent/engines/builtin/run_provider.h"
#include "agent/engines/builtin/tool_bridge.h"
#include "agent/loop/run.h"
#include "agent/pipeline/prompt_content.h"
#include "agent/runs/background/bg_agent_tools.h"
#include "agent/runs/system_prompt.h"
#include "base/text.h"

namespace zuvo::builtin {

// All that the model is told before its first reply. A run and its preview start from the same one.
struct BriselAdapter::Briefing {
  pipeline::ToolList offered;
  bool helpers_allowed;
  std::string system_prompt;
  // The earlier messages only. The new prompt is kept apart because the agent takes the two
  // separately.
  std::vector<model::Message> history;
  model::Message prompt;
  runs::ContextEstimate estimate;
};

runs::RunResult BriselAdapter::run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                                   const Cancel& cancel) {
  return runs::engine_run_entry(*services_, request, events, cancel,
                                [this](const runs::RunContext& run) { return drive(run); });
}

std::vector<tools::ToolDefinition> BriselAdapter::own_tool_definitions(const tools::ToolSet& tools) const {
  // Lists the tools of agent mode, whatever mode a run may have.
  return tools::tools_definitions_for_mode(tools, protocol::RunMode::Agent);
}

std::optional<protocol::ContextUsage> BriselAdapter::context_snapshot(const protocol::RunRequest& request) {
  auto workspace = services_->workspace_of(request);
  // A preview has no event sink or cancel token, which connected_tools asks for in `drive`, so it
  // builds on picture_tools instead. Its estimate can differ from the run's by the tools in which
  // the two sets differ.
  auto tools =
      pipeline::run_tools_build(*services_, request, workspace, pipeline::picture_tools(*services_, request));
  return brief(request, workspace, tools).estimate.snapshot();
}

BriselAdapter::Briefing BriselAdapter::brief(const protocol::RunRequest& request,
                                             const pipeline::Workspace& workspace,
                                             const tools::ToolSet& tools) {
  // Null when the request has no workspace. The functions below take that as a valid argument.
  const auto* guard = workspace ? &*workspace : nullptr;
  auto offered = pipeline::tools_offered(tools, request.mode, workspace);
  auto definitions = pipeline::definitions_of(offered);
  bool helpers_allowed = runs::helpers_allowed(request, guard);

  auto system_prompt = runs::system_prompt_build(request, guard, definitions, overviews_);
  // This must precede the estimate below, or the added text would go uncounted.
  if (helpers_allowed && background_agents_ != nullptr)
    system_prompt.append(resources::background_agents_md).append("\n");

  auto prompt = model::Message::user(pipeline::prompt_content_build(request.prompt, request.attachments));
  auto messages = conversation_to_engine_messages(request.history);
  runs::ContextEstimate estimate(request, system_prompt, definitions);
  // A prompt of blanks alone, with nothing attached, is not counted as a message.
  bool prompt_counts = !text::is_blank(request.prompt) || !request.attachments.empty();
  if (prompt_counts) messages.push_back(prompt);
  estimate.measure_messages(messages);
  // The prompt was added only to be measured. Left in, it would reach the model twice, once as
  // history and once as the user message. With five earlier messages, six are measured and five
  // returned.
  if (prompt_counts) messages.pop_back();

  return {std::move(offered),  helpers_allowed,   std::move(system_prompt),
          std::move(messages), std::move(prompt), std::move(estimate)};
}

runs::RunResult BriselAdapter::drive(const runs::RunContext& run) {
  const auto& request = run.request;
  auto connected = pipeline::connected_tools(*services_, request, run.workspace, run.events, run.cancel);
  auto tools = pipeline::run_tools_build(*services_, request, run.workspace, connected);
  // Has to come before the pipeline is opened, which takes `tools` by move.
  auto briefing = brief(request, run.workspace, tools);
  auto provider = TRY(provider_for_run(*services_, request, run.cancel));

  // With this token the relay stops the engine; the run's own belongs to the run manager.
  auto engine = run.cancel.child();
  auto calls = TRY(pipeline::ToolPipeline::open(request, {.services = services_,
                                                          .workspace = run.workspace,
                                                          .tools = std::move(tools),
                                                          .hooks = run.hooks,
                                                          .events = run.events,
                                                          .cancel = engine,
                                                          .context_window = runs::context_window_of(request),
                                                          .condense_output = !request.direct_routing}));
  // May be null. The bridge then gets no notices and the agent no status tool, but the helper
  // tools are still added if helpers are allowed.
  runs::BgAgentManager* background = background_agents_;
  auto bridge = std::make_shared<ToolBridge>(calls, background ? &background->notices() : nullptr);

  // Asks about the list before it is narrowed for helpers below, so it tells whether the agent
  // itself has tools.
  auto settings = agent_settings(request, !briefing.offered.empty());
  settings.tools = bridge->engine_tools(briefing.offered, Caller::Agent);
  if (briefing.helpers_allowed) {
    if (background) settings.tools.push_back(runs::bg_agent_status_tool(*background, request.run_id));
    // Narrows the list in place. The agent's tools were made from the full list above, so only the
    // helpers, whose tools are made next, are held to reading.
    pipeline::tools_keep_read_only(briefing.offered);
    auto helpers = std::make_shared<HelperContext>(request, *calls, provider,
                                                   bridge->engine_tools(briefing.offered, Caller::Helper),
                                                   helpers_, background);
    // Both tools share one context, and they are added to the agent's list only. The helpers' list
    // is already made by now.
    settings.tools.push_back(delegate_tool(helpers));
    settings.tools.push_back(agent_tool(helpers));
  }

  // Collected after the last tool is added, so that the relay also knows the status and helper
  // tools, and before `settings` is moved into the builder.
  std::set<std::string, std::less<>> offered;
  for (const auto& tool : settings.tools) offered.insert(tool->name());
  settings.provider = provider;
  // The bridge that made the engine's tools also decides on their permissions, so both work on the
  // same pipeline.
  settings.permission_policy = bridge;
  settings.cancel_token = engine;
  settings.system_prompt = std::move(briefing.system_prompt);
  settings.history = std::move(briefing.history);
  settings.user_message = std::move(briefing.prompt);
  // A failed build ends the run here, before the relay has announced anything.
  auto agent = TRY(map_error(loop::agent_builder_build(std::move(settings)), [](const auto& error) {
    return protocol::AgentError::internal("could not build the Tarq agent: " + error.message());
  }));

  // The relay carries on from the briefing's estimate, so that the count starts with what the
  // model is told before its first reply.
  EventRelay relay(run, engine, std::move(briefing.estimate), std::move(offered));
  relay.announce();
  // The loop's events reach the relay together with the agent's history as it stands at that
  // moment. `conclude` turns the loop's outcome into the run's result.
  return relay.conclude(loop::agent_run_read(*agent, request.prompt, [&](const loop::EngineEvent& event) {
    relay.on_event(event, agent->history);
  }));
}

}  // namespace zuvo::builtin
