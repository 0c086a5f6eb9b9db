/*
 * Derives the agent's limits, context budgets, compaction settings and extra model parameters from
 * the request. A local runtime brings its own turn and output limits, while a cloud run uses a
 * fixed turn count and the request's token limit, if it has one. The tools, provider, prompts and
 * history are left for the caller to set before it builds the agent.
 */
#include "agent/engines/builtin/agent_settings.h"

#include <algorithm>

#include "agent/loop/carried_sections.h"
#include "agent/runs/context_estimate.h"
#include "agent/runs/run_options.h"
#include "base/text.h"

namespace zuvo::builtin {
namespace {

constexpr std::uint32_t cloud_max_turns = 24;

json::Object extra_parameters(const protocol::RunRequest& request, bool offers_tools) {
  json::Object parameters;
  // The effort is sent only when the model is also offered tools.
  if (auto effort = runs::builtin_effort_parameter(request); effort && offers_tools)
    parameters["reasoning_effort"] = *effort;
  bool wants_fast = text::equal_ignoring_ascii_case(text::trim(request.speed.value_or("")), "fast");
  if (wants_fast && runs::fast_tier_rule(protocol::EngineId::Brisel, runs::ModelChoice::of(request)))
    parameters["service_tier"] = "priority";
  return parameters;
}

}  // namespace

loop::AgentBuilder agent_settings(const protocol::RunRequest& request, bool offers_tools) {
  const auto& local = request.local_runtime;
  const std::uint64_t window = runs::context_window_of(request);

  loop::AgentBuilder settings;
  settings.model = request.model.model;
  settings.extra_params = extra_parameters(request, offers_tools);
  settings.working_dir = request.workspace_root.value_or(Path());
  settings.max_turns = local ? local->max_turns : cloud_max_turns;
  settings.max_tokens =
      local ? local->max_output_tokens : request.model.max_tokens.value_or(settings.max_tokens);

  settings.context_window = window;
  // The builder's defaults act as floors for small windows. A window of 200,000 gives at least
  // 240,000 for all results and 96,000 for one. Multiplying before dividing matters, since 120 /
  // 100 alone is 1 in whole numbers.
  settings.tool_results_budget = std::max(settings.tool_results_budget, window * 120 / 100);
  settings.tool_result_limit = std::max(settings.tool_result_limit, window * 48 / 100);
  settings.auto_compact = request.auto_compact;
  // From a percentage to a fraction, so 80 becomes 0.8.
  settings.compaction_threshold = runs::compaction_threshold_of(request) / 100.0;
  settings.compaction_instructions = loop::compaction_summary_prompt(
      request.live_plan.value_or(std::vector<protocol::LivePlanStep>()), request.progress_notes);
  return settings;
}

}  // namespace zuvo::builtin
