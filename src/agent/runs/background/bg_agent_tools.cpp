/*
 * Lets a run start background agents and look at them later. bg_agent_start() turns the parent's
 * request into an independent one, describes it in a record and submits both to the manager, which
 * may refuse. The status tool is tied to one run id and shows only the agents which that run
 * started. Its answer also carries the notices waiting for the run, so an ended agent is reported
 * there without being asked for by id.
 */
#include "agent/runs/background/bg_agent_tools.h"

#include "agent/runs/background/bg_agent_progress.h"
#include "agent/runs/resources.h"
#include "agent/tools/arguments.h"
#include "base/text.h"
#include "base/uuid.h"

namespace zuvo::runs {
namespace {

using protocol::BgAgentRecord;

// Replaces whatever limits the parent has: 2'000'000 micros are $2.00. The manager copies it from
// the record into the request before queueing the job.
const protocol::RunLimits agent_budget{.max_usd_micros = 2'000'000, .max_steps = 60};

// A blank context must become no context, or the manager would add an empty "Context:" section to
// the prompt.
std::optional<std::string> trimmed_unless_blank(std::string_view given) {
  if (text::is_blank(given)) return std::nullopt;
  return std::string(text::trim(given));
}

std::string bg_agent_title(const BgAgentTask& task) {
  // A blank description counts as none, and the prompt then supplies the title. Trimming before
  // the first line is taken keeps leading empty lines from giving an empty title: " Scan logs\nand
  // more" becomes "Scan logs".
  auto source = trimmed_unless_blank(task.description.value_or("")).value_or(task.prompt);
  return std::string(text::first_chars(text::trim(text::first_line(text::trim(source))), 80));
}

// The parent's settings, with nothing of its conversation.
protocol::RunRequest request_for(protocol::RunRequest request, const BgAgentTask& task) {
  // The manager detects nesting by looking for the parent's run id among its agents. Had the agent
  // kept that id, the parent's next start would be refused as nested.
  request.run_id = uuid_v4();
  // Stopping an agent cancels by conversation id, so sharing the parent's would reach the parent's
  // conversation.
  request.conversation_id = uuid_v4();
  request.prompt = text::trim(task.prompt);
  request.history.clear();
  request.attachments.clear();
  request.plan_context.reset();
  request.live_plan.reset();
  request.progress_notes.clear();
  request.invoked_skill.reset();
  request.invoked_command.reset();
  // Written as an exception for "general", so that an unknown kind gets the reading tools only.
  if (task.kind != "general") {
    request.mode = protocol::RunMode::Ask;
    request.read_only_tools = true;
  }
  return request;
}

json::Object bg_agent_view(const BgAgentRecord& record) {
  return json::object({{"agent_id", record.id},
                       {"title", record.title},
                       {"state", record.state},
                       {"cost_usd", cost_in_usd(record)},
                       {"steps", record.steps},
                       {"last_note", record.last_note},
                       {"limit_kind", record.limit_kind},
                       {"error", record.error}});
}

class StatusTool final : public loop::EngineTool {
 public:
  StatusTool(BgAgentManager& agents, std::string run_id) : agents_(agents), run_id_(std::move(run_id)) {}

  std::string name() const override { return definition_.name; }
  std::string description() const override { return definition_.description; }
  json::Value input_schema() const override { return definition_.parameters_schema; }
  loop::PermissionLevel permission_level() const override { return loop::PermissionLevel::Safe; }
  loop::ToolCategory category() const override { return loop::ToolCategory::SubAgent; }

  loop::ToolResult execute(const json::Value& input, const loop::ToolContext&) override {
    auto given = tools::trimmed_text(json::View(input)["agent_id"]);
    auto wanted = parse_uuid(given);
    // An absent or blank id asks for all agents of the run. Only text that does not parse is an
    // error.
    if (!given.empty() && !wanted)
      return loop::ToolResult::error("agent_id is not a valid id; use the one `agent` returned.");

    json::Array views;
    for (const auto& record : agents_.list()) {
      bool ours = record.origin == protocol::BgAgentOrigin::Agent && record.parent_run_id == run_id_;
      if (ours && (!wanted || record.id == wanted)) views.emplace_back(bg_agent_view(record));
    }
    // An agent of another run gets the same answer as an unknown id. Without an id, an empty list
    // is a valid result.
    if (wanted && views.empty())
      return loop::ToolResult::error("No background agent with that id was started by this run.");

    json::Value result = json::object({{"agents", std::move(views)}});
    // Hands over the pending notices, which a later call does not repeat.
    agents_.notices().attach(run_id_, result);
    return {json::write(result)};
  }

 private:
  BgAgentManager& agents_;
  std::string run_id_;
  tools::ToolDefinition definition_ =
      json::read<tools::ToolDefinition>(resources::bg_agent_status_json).value();
};

}  // namespace

Result<BgAgentRecord> bg_agent_start(BgAgentManager& agents, const protocol::RunRequest& parent,
                                     const BgAgentTask& task) {
  if (text::is_blank(task.prompt)) return fail("a background agent needs a non-empty `prompt`.");
  auto request = request_for(parent, task);
  // A parent without a workspace leaves project_root empty here, but submit() refuses that request
  // before anything is stored.
  BgAgentRecord record{.id = uuid_v4(),
                       .project_root = parent.workspace_root.value_or(Path()),
                       .conversation_id = request.conversation_id,
                       .run_id = request.run_id,
                       .title = bg_agent_title(task),
                       .prompt = request.prompt,
                       .context = trimmed_unless_blank(task.context.value_or("")),
                       .model = trimmed_unless_blank(parent.model.model),
                       .limits = agent_budget,
                       .origin = protocol::BgAgentOrigin::Agent,
                       .kind = task.kind,
                       .parent_run_id = parent.run_id,
                       .created_at = unix_millis()};
  // submit() works on its own copy, so the record returned below keeps its state from before
  // queueing, even if the agent is already running.
  if (auto admitted = agents.submit(record, std::move(request)); !admitted)
    return fail("The background agent was not started: {}", admitted.error().message);
  return record;
}

std::string bg_agent_started_text(const BgAgentRecord& record) {
  return fmt::format(
      "Started background {} agent \"{}\" (agent_id {}). It keeps going after this call. Do not wait for it: "
      "carry on with your own work. Its result will arrive on a later tool result (background_agent_notices) "
      "when it ends, and you can check it with bg_agent_status.",
      record.kind.value_or("general"), record.title, record.id);
}

std::shared_ptr<loop::EngineTool> bg_agent_status_tool(BgAgentManager& agents, std::string run_id) {
  return std::make_shared<StatusTool>(agents, std::move(run_id));
}

}  // namespace zuvo::runs
