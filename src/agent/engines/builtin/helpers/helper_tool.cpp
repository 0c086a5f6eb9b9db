/*
 * Offers helpers to the model as the tools `agent` and `delegate`, both served by one class. A
 * call is parsed, given a role, and then either handed to the background manager or run here by
 * helpers on threads of their own. For the latter, reserve() first takes places from the run's
 * limit, and the call blocks until the last helper is done. The answers come back as one text in
 * the order of the tasks. The context is shared through a pointer, so tools built on the same one
 * draw on the same limit and the same slots.
 */
#include "agent/engines/builtin/helpers/helper_tool.h"

#include <list>

#include "agent/engines/builtin/helpers/helper.h"
#include "agent/engines/builtin/resources.h"
#include "agent/runs/background/bg_agent_tools.h"
#include "base/text.h"
#include "base/uuid.h"

namespace zuvo::builtin {
namespace {

using loop::ToolResult;

constexpr std::size_t max_heading_chars = 120;

// Needs a helper whose run() has returned, since it reads the outcome without a lock. The heading
// cuts the label further than the card does.
std::string answer_section(const Helper& helper, std::size_t position, std::size_t count) {
  const auto& outcome = helper.outcome();
  std::string_view remark = outcome.ok() ? "" : "   FAILED: ";
  if (outcome.status == HelperOutcome::Status::Partial) {
    remark =
        "   NOTE: the helper ran out of steps; this summary was built from its tool calls, not written by "
        "it.\n";
  }
  return fmt::format("── Helper {}/{}: {}\n{}{}\n\n", position, count,
                     text::truncate_chars(helper.label(), max_heading_chars), remark,
                     text::trim(outcome.answer));
}

class HelperTool final : public loop::EngineTool {
 public:
  HelperTool(std::shared_ptr<HelperContext> context, std::string_view definition)
      : context_(std::move(context)), definition_(json::read<tools::ToolDefinition>(definition).value()) {}

  std::string name() const override { return definition_.name; }
  std::string description() const override { return definition_.description; }
  json::Value input_schema() const override { return definition_.parameters_schema; }
  loop::PermissionLevel permission_level() const override { return loop::PermissionLevel::Safe; }
  loop::ToolCategory category() const override { return loop::ToolCategory::SubAgent; }

  // Failures from serve() become error results that the model can read and act on. They return
  // early, so background notices go only with a result that serve() delivered.
  ToolResult execute(const json::Value& input, const loop::ToolContext& call) override {
    auto result = serve(input, call);
    if (!result) return ToolResult::error(result.error().message);
    if (context_->background)
      context_->background->notices().append(context_->request.run_id, result->content);
    return *std::move(result);
  }

 private:
  Result<ToolResult> serve(const json::Value& input, const loop::ToolContext& call) const {
    // Caught before parsing, so that the model is told how to repeat the call instead of getting a
    // parser's message.
    if (input.is_null()) {
      return fail(
          "The call arrived with no readable arguments. Call `agent` again with a JSON object holding "
          "`description` and `prompt`.");
    }
    auto arguments = TRY(with_prefix("Invalid input: ", json::from_value<AgentToolArgs>(input)));
    auto role = TRY(role_of(arguments));
    // Without a background manager the flag is ignored, and an `explore` or `plan` call runs here
    // while the model waits.
    if (context_->background && arguments.run_in_background == true)
      return start_in_background(arguments, role, call);
    // Must follow the background branch, the one way in which a general agent can start.
    if (role == HelperRole::General) return fail(general_refusal());
    return run_helpers(TRY(helper_tasks_of(arguments, role)), call);
  }

  Result<HelperRole> role_of(const AgentToolArgs& arguments) const {
    // `delegate` ignores a `subagent_type`; for `agent`, a missing one means explore.
    if (name() == "delegate" || !arguments.subagent_type) return HelperRole::Explore;
    auto type = text::ascii_lower(*arguments.subagent_type);
    // "general" is accepted here even if the run can't start one, so that serve() can refuse it
    // with a fuller explanation.
    if (auto role = json::enum_named<HelperRole>(type)) return *role;
    return fail("unknown subagent_type `{}`; {}", type,
                context_->background
                    ? "use `explore`, `plan` (read-only) or `general` (with `run_in_background: true`)."
                    : "a sub agent is `explore` or `plan` (read-only).");
  }

  std::string general_refusal() const {
    if (!context_->background) {
      return "a `general` sub agent is not available in this run; use `explore` or `plan` (read-only), or do "
             "that work yourself.";
    }
    return "a `general` sub agent edits files and runs commands, so it only runs in the background: call "
           "`agent` again with `run_in_background: true` (or use `explore` / `plan` for read-only work).";
  }

  // How many of the wanted helpers the run may still start. They count from now on.
  std::size_t reserve(std::size_t wanted) const {
    // Calls may reserve at the same time. If another one changed the count in between, the
    // exchange fails, loads the new count into `started`, and the grant is worked out again. With
    // a limit of 6, 4 started and 3 wanted, it grants 2. The grant never exceeds what is left, so
    // the subtraction can't go below zero. Places are not given back, even if a helper fails.
    std::uint32_t started = context_->started;
    std::uint32_t granted = 0;
    do {
      granted = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, context_->max_per_run() - started));
    } while (!context_->started.compare_exchange_weak(started, started + granted));
    return granted;
  }

  Result<ToolResult> run_helpers(std::vector<HelperTask> tasks, const loop::ToolContext& call) const {
    const auto granted = reserve(tasks.size());
    const auto skipped = tasks.size() - granted;
    // The task list is never empty, so a grant of zero can only mean that the limit is used up.
    if (granted == 0) {
      return fail(
          "helper limit reached: this run already started {} helpers, the most it may. Do the rest of the "
          "work yourself with grep and read_file.",
          context_->max_per_run());
    }

    // A list, because a Helper can be neither copied nor moved, and because threads already hold
    // references to earlier helpers while later ones are added. The group is declared after it and
    // so is destroyed first.
    std::list<Helper> helpers;
    TaskGroup working;
    // Each helper is constructed on this thread, before its task is spawned, so cards appear and
    // places in the line are taken in the order of the tasks. When fewer are granted than asked
    // for, the first tasks win.
    for (auto& task : std::span(tasks).first(granted))
      working.spawn([&helper = helpers.emplace_back(*context_, std::move(task), call)] { helper.run(); });
    // Outcomes may be read only after this, as the helpers write them on their own threads.
    working.join();

    std::string content;
    std::size_t position = 0;
    std::size_t failures = 0;
    for (const auto& helper : helpers) {
      content += answer_section(helper, ++position, granted);
      if (!helper.outcome().ok()) ++failures;
    }
    if (skipped > 0) {
      content += fmt::format(
          "helper limit reached: {} task(s) were not started (at most {} helpers per run). Do those "
          "yourself.\n",
          skipped, context_->max_per_run());
    }
    // The call is an error only if every helper failed. With one failure out of three it succeeds,
    // and the failed section is marked in the text.
    return ToolResult{content, failures == granted,
                      json::object({{"helpers", granted}, {"failures", failures}, {"skipped", skipped}})};
  }

  // Its card is complete at once; the agent's own record tells how it goes on.
  Result<ToolResult> start_in_background(const AgentToolArgs& arguments, HelperRole role,
                                         const loop::ToolContext& call) const {
    const std::string kind(json::name_of(role));
    // Started before any card is sent, so a refusal returns an error and leaves no card behind.
    // This path doesn't go through reserve(), so a background agent takes no place from the helper
    // limit.
    auto agent = TRY(runs::bg_agent_start(
        *context_->background, context_->request,
        {kind, arguments.prompt.value_or(""), arguments.description, arguments.context}));
    auto card_id = uuid_v4();
    auto started = runs::bg_agent_started_text(agent);

    const auto& events = context_->pipeline.events();
    events.send(protocol::SubagentSpawned{.subagent_id = card_id,
                                          .role = kind,
                                          .task = text::truncate_chars(agent.prompt, max_helper_label_chars),
                                          .started_at = unix_millis(),
                                          .tool_call_id = call.tool_call_id,
                                          .background = true,
                                          .agent_id = agent.id,
                                          .model = agent.model,
                                          .context = agent.context});
    // Here `ok` says that the agent was started, not that its work succeeded; the reason
    // "background" and the agent's id tell this card from that of a finished helper.
    events.send(protocol::SubagentComplete{.subagent_id = card_id,
                                           .result = started,
                                           .ended_at = unix_millis(),
                                           .ok = true,
                                           .reason = "background",
                                           .agent_id = agent.id});
    return ToolResult{
        started, false,
        json::object({{"agent_id", agent.id}, {"kind", kind}, {"status", "queued"}, {"background", true}})};
  }

  const std::shared_ptr<HelperContext> context_;
  const tools::ToolDefinition definition_;
};

}  // namespace

// The definition is chosen before `context` is moved from, and depends on the same pointer that
// serve() checks, so what the model reads about background agents matches what the run can do.
std::shared_ptr<loop::EngineTool> agent_tool(std::shared_ptr<HelperContext> context) {
  auto definition = context->background ? resources::agent_with_background_json : resources::agent_json;
  return std::make_shared<HelperTool>(std::move(context), definition);
}

std::shared_ptr<loop::EngineTool> delegate_tool(std::shared_ptr<HelperContext> context) {
  return std::make_shared<HelperTool>(std::move(context), resources::delegate_json);
}

}  // namespace zuvo::builtin
