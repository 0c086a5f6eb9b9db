/*
 * Takes the tool calls from the last message of the history, runs each on a task of its own and
 * appends one user message with all results. Permission checks are started on the run's thread,
 * while waiting for the decision, hooks and execution happen in the tasks. After the join, the
 * results are handled one by one on the run's thread, which alone changes the records and failure
 * counts. Records pile up over the turns of a run.
 */
#include "agent/loop/tool_phase.h"

#include <algorithm>

#include "agent/loop/tool_results.h"
#include "base/text.h"
#include "base/uuid.h"
#include "os/file_info.h"

namespace zuvo::loop {
namespace {

constexpr std::uint32_t attempts_per_tool = 3;
constexpr std::string_view cut_off_refusal =
    "Not run: the reply reached the output limit. Call the tool again, in smaller steps if its input is "
    "long.";

}  // namespace

ToolPhase::ToolPhase(const RunScope& run)
    : run_(run), session_id_(run.agent.settings.session_id.value_or(uuid_v4())) {}

void ToolPhase::run_calls_of_last_reply(std::uint32_t turn) {
  std::vector<ToolCallRecord> calls;
  for (const auto* use : model::blocks_of<model::ToolUseBlock>(run_.agent.history.back().content)) {
    run_.deliver(event::ToolCallStart{use->name, use->id, use->input});
    // The outcome stands if the call's thread ends without giving one.
    calls.push_back({.name = use->name,
                     .id = use->id,
                     .output = "The tool ended unexpectedly.",
                     .input = use->input,
                     .is_error = true});
  }

  TaskGroup running;
  // The tasks hold references into `calls`, so it is filled completely first and must not grow
  // until they are joined.
  for (auto& call : calls) running.spawn(start_call(call, turn));
  // The history is left alone until here, because running calls read its size.
  running.join();

  model::Blocks results;
  for (auto& call : calls) {
    guard_unread_edit(call);
    // Adds its note to the output, so it has to precede report(), which passes the output on. The
    // move comes last, as it empties the call.
    count_failures(call);
    results.emplace_back(report(call));
    records_.push_back(std::move(call));
  }
  run_.agent.history.push_back(model::Message::user(std::move(results)));
}

void ToolPhase::refuse_calls_of_last_reply() const {
  model::Blocks results;
  for (const auto* use : model::blocks_of<model::ToolUseBlock>(run_.agent.history.back().content))
    results.emplace_back(model::ToolResultBlock{use->id, std::string(cut_off_refusal), true});
  // A reply without calls adds no message.
  if (!results.empty()) run_.agent.history.push_back(model::Message::user(std::move(results)));
}

std::move_only_function<void()> ToolPhase::start_call(ToolCallRecord& call, std::uint32_t turn) const {
  const auto& settings = run_.agent.settings;
  // Taken before the permission check, so the elapsed time includes the wait for a decision.
  auto started = Clock::now();
  auto found = std::ranges::find(settings.tools, call.name, &EngineTool::name);
  if (found == settings.tools.end()) {
    // The record already carries the error flag from its creation, so only the text and the time
    // are set.
    return [&call, started] {
      call.output = "Unknown tool: " + call.name;
      call.elapsed = Clock::now() - started;
    };
  }

  EngineTool& tool = **found;
  auto decide = settings.permission_policy->check(
      {call.name, fmt::format("Execute tool '{}'", call.name), call.id, call.input, tool.permission_level()});
  return [this, &call, &tool, turn, decide = std::move(decide), started]() mutable {
    auto result = tool_call_run(tool, call, decide, turn);
    call.output = std::move(result.content);
    call.is_error = result.is_error;
    call.elapsed = Clock::now() - started;
  };
}

// Permission comes first, then the hook, then the tool; a refusal at either step becomes an error
// result, and the tool is not executed.
ToolResult ToolPhase::tool_call_run(EngineTool& tool, const ToolCallRecord& call, PendingDecision& decide,
                                    std::uint32_t turn) const {
  const Agent& agent = run_.agent;
  if (auto reason = decide(run_.cancel).denial) return ToolResult::error("Permission denied: " + *reason);

  auto answer = hooks_dispatch(agent.settings.hooks, {call.name, call.input, agent.usage.cost_usd.value_or(0),
                                                      agent.history.size(), turn, HookEvent::BeforeToolCall});
  if (auto* block = std::get_if<hook::Block>(&answer)) return ToolResult::error(block->text());
  auto* modified = std::get_if<hook::ModifyInput>(&answer);

  // A hook's changed input goes to the tool alone. The record keeps the input that the model gave,
  // and that is what report() and later checks see.
  return tool.execute(
      modified != nullptr ? modified->input : call.input,
      {call.id, agent.settings.working_dir, session_id_, run_.cancel, agent.cost_tracker, agent.shared_map});
}

void ToolPhase::guard_unread_edit(ToolCallRecord& call) {
  auto path = json::View(call.input)["file_path"].string();
  if (call.is_error || !path) return;
  if (text::is_one_of(call.name, {"Read", "read"})) read_files_.insert(*path);
  if (!text::is_one_of(call.name, {"Edit", "edit"}) || read_files_.contains(*path)) return;
  if (!os::exists(*path) && !os::exists(run_.agent.settings.working_dir / *path)) return;

  call.output = fmt::format(
      "You must Read '{}' before editing it. Read the file first to understand its current contents.", *path);
  call.is_error = true;
}

// Counts failures in a row for each tool name, across turns; one success sets the count back to 0.
// The second failure in a row reads "failed 2 time(s). 1 attempts remaining". The number is only
// advice to the model, as nothing here stops further calls.
void ToolPhase::count_failures(ToolCallRecord& call) {
  auto& failures = tool_failures_[call.name];
  failures = call.is_error ? failures + 1 : 0;
  if (!call.is_error) return;
  // The min() keeps the unsigned subtraction from wrapping: a fourth failure gives 3 - 3 = 0.
  call.output += fmt::format(
      "\n\n[Tool '{}' failed {} time(s). {} attempts remaining. Analyze the error and try a different "
      "approach.]",
      call.name, failures, attempts_per_tool - std::min(failures, attempts_per_tool));
}

// The event carries the full output, while the model gets a shortened text. Errors reach the model
// whole, neither compressed nor truncated.
model::ToolResultBlock ToolPhase::report(const ToolCallRecord& call) const {
  event::ToolCallEnd end{std::nullopt, call.name, call.id, call.output, call.elapsed, call.is_error};
  std::string for_model = call.output;
  if (!call.is_error) {
    const auto& settings = run_.agent.settings;
    auto compressed =
        compression::compress_tool_output(call.name, call.input, call.output, settings.compression_level);
    end.compression = compressed.stats;
    // Truncating after compression applies the limit to the smaller text, so less of it is lost.
    for_model = truncate_middle(compressed.text, settings.tool_result_limit);
  }
  run_.deliver(std::move(end));
  return {call.id, std::move(for_model), call.is_error};
}

}  // namespace zuvo::loop
