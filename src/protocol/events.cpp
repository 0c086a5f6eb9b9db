/*
 * Gives each event payload its JSON keys, and answers for any event what it is called, whether it
 * ends the run and how it looks as JSON. A describe covers only what lies under "payload"; the
 * name under "type" comes from the struct's tag. ContextUsage, the one alternative missing here,
 * is described in context_usage.cpp. Lines built from these keys are stored as well as sent, so
 * renaming a key also touches old data.
 */
#include "protocol/events.h"

namespace zuvo::protocol {

void RunMeta::describe(Fields& fields) {
  // May be left empty by the sender: event_line replaces an empty id with that of the recording
  // run and keeps an id that is already there.
  fields.required("run_id", &Self::run_id);
  fields.required("status", &Self::status);
}

// Has no run_id of its own. event_line adds one to the payload, so it is found in the line but not
// in a TextDelta.
void TextDelta::describe(Fields& fields) {
  fields.required("text", &Self::text);
}

// Has the same shape as TextDelta, so only the type name tells the two apart.
void ThinkingDelta::describe(Fields& fields) {
  fields.required("text", &Self::text);
}

void ToolStart::describe(Fields& fields) {
  fields.required("tool_call_id", &Self::tool_call_id);
  fields.required("name", &Self::name);
  fields.required("arguments", &Self::arguments);
}

// Does not repeat the tool's name. Whoever shows the result must have kept the name from the
// ToolStart with the same tool_call_id.
void ToolEnd::describe(Fields& fields) {
  fields.required("tool_call_id", &Self::tool_call_id);
  fields.required("result", &Self::result);
}

void ToolOutputDelta::describe(Fields& fields) {
  fields.required("tool_call_id", &Self::tool_call_id);
  // Free text, not an enum, so a reader must expect values that it does not know.
  fields.required("stream", &Self::stream);
  fields.required("text", &Self::text);
}

void ToolMedia::describe(Fields& fields) {
  fields.required("tool_call_id", &Self::tool_call_id);
  fields.required("image_data_url", &Self::image_data_url);
  fields.optional("caption", &Self::caption).omit_empty();
}

void ToolInputDelta::describe(Fields& fields) {
  fields.required("tool_call_id", &Self::tool_call_id);
  // Not marked omit_empty, unlike the caption of ToolMedia, so the key is not dropped when there
  // is no name.
  fields.optional("name", &Self::name);
  fields.required("delta", &Self::delta);
}

// Repeats the name and arguments that ToolStart also has, so the question can be shown from this
// event alone. Of the optional keys, only diff is left out when unset.
void ApprovalRequired::describe(Fields& fields) {
  fields.required("tool_call_id", &Self::tool_call_id);
  fields.required("name", &Self::name);
  fields.required("arguments", &Self::arguments);
  fields.optional("justification", &Self::justification);
  fields.optional("risk", &Self::risk);
  fields.optional("server_trust", &Self::server_trust);
  fields.optional("diff", &Self::diff).omit_empty();
}

void UserInputRequired::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("tool_call_id", &Self::tool_call_id);
  fields.required("questions", &Self::questions);
}

// Answers the UserInputRequired with the same tool_call_id; the questions themselves are not
// repeated.
void UserInputResolved::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("tool_call_id", &Self::tool_call_id);
  fields.required("status", &Self::status);
}

void TurnComplete::describe(Fields& fields) {
  fields.required("turn_id", &Self::turn_id);
}

void ContextWarning::describe(Fields& fields) {
  fields.required("tokens", &Self::tokens);
  fields.required("limit", &Self::limit);
  fields.required("message", &Self::message);
}

void CompactStart::describe(Fields& fields) {
  // Left out when unset, and event_line then fills it in, so the finished line has a run_id either
  // way.
  fields.optional("run_id", &Self::run_id).omit_empty();
  fields.required("before_tokens", &Self::before_tokens);
  fields.required("reason", &Self::reason);
}

void CompactEnd::describe(Fields& fields) {
  fields.optional("run_id", &Self::run_id).omit_empty();
  // Optional here although CompactStart requires it. A reader that needs the figure may have to
  // remember it from the start event.
  fields.optional("before_tokens", &Self::before_tokens).omit_empty();
  fields.required("after_tokens", &Self::after_tokens);
  fields.required("tokens_freed", &Self::tokens_freed);
  fields.optional("summary", &Self::summary).omit_empty();
}

void RunNotice::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  // Free text here, as in ProgressNote and LimitReached, so a new kind needs no change in this
  // code but readers must tolerate it.
  fields.required("kind", &Self::kind);
  fields.required("text", &Self::text);
}

void HookResult::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("hook_event", &Self::hook_event);
  // Missing when the hook's result belongs to no particular tool call.
  fields.optional("tool_call_id", &Self::tool_call_id).omit_empty();
  fields.required("label", &Self::label);
  fields.required("outcome", &Self::outcome);
  fields.optional("message", &Self::message).omit_empty();
}

void ProgressNote::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("note_id", &Self::note_id);
  fields.required("kind", &Self::kind);
  fields.required("text", &Self::text);
}

void RuleProposal::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("proposal_id", &Self::proposal_id);
  fields.required("text", &Self::text);
  fields.required("scope", &Self::scope);
  // Left out when the proposal has no path, while scope and target are there in every proposal.
  fields.optional("path", &Self::path).omit_empty();
  fields.required("target", &Self::target);
}

void SubagentSpawned::describe(Fields& fields) {
  fields.required("subagent_id", &Self::subagent_id);
  fields.required("role", &Self::role);
  fields.required("task", &Self::task);
  fields.optional("started_at", &Self::started_at).omit_empty();
  fields.optional("tool_call_id", &Self::tool_call_id).omit_empty();
  // A plain bool that is omitted when empty, so a reader must take a missing key as false.
  fields.optional("background", &Self::background).omit_empty();
  fields.optional("agent_id", &Self::agent_id).omit_empty();
  fields.optional("model", &Self::model).omit_empty();
  fields.optional("context", &Self::context).omit_empty();
}

void SubagentComplete::describe(Fields& fields) {
  // Optional here but required in SubagentSpawned, so a completion can arrive that cannot be
  // matched by this id.
  fields.optional("subagent_id", &Self::subagent_id).omit_empty();
  fields.required("result", &Self::result);
  fields.optional("ended_at", &Self::ended_at).omit_empty();
  // Written in every case, so success is never to be guessed from a missing reason.
  fields.required("ok", &Self::ok);
  fields.optional("reason", &Self::reason).omit_empty();
  fields.optional("tokens_used", &Self::tokens_used).omit_empty();
  fields.optional("turns", &Self::turns).omit_empty();
  fields.optional("steps_total", &Self::steps_total).omit_empty();
  fields.optional("agent_id", &Self::agent_id).omit_empty();
}

// One shape serves a step at any stage. A step without ended_at or result_preview is valid, and
// step_id ties together the reports on the same step.
void SubagentStep::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("subagent_id", &Self::subagent_id);
  fields.required("step_id", &Self::step_id);
  fields.required("tool", &Self::tool);
  fields.required("args_summary", &Self::args_summary);
  fields.required("status", &Self::status);
  fields.optional("result_preview", &Self::result_preview).omit_empty();
  fields.optional("started_at", &Self::started_at).omit_empty();
  fields.optional("ended_at", &Self::ended_at).omit_empty();
}

void CostUpdate::describe(Fields& fields) {
  fields.required("tokens_prompt", &Self::tokens_prompt);
  fields.required("tokens_completion", &Self::tokens_completion);
  fields.required("tokens_cache_read", &Self::tokens_cache_read);
  fields.required("tokens_cache_write", &Self::tokens_cache_write);
  fields.required("cost_usd_micros", &Self::cost_usd_micros);
  // Left out when unset, whereas the other counts are written even when they are 0.
  fields.optional("tokens_before", &Self::tokens_before).omit_empty();
}

// Shares process_id with the later ProcessExited. The run_id may be something other than a UUID,
// and event_line keeps it as long as it is neither empty nor the nil UUID.
void ProcessStarted::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("process_id", &Self::process_id);
  fields.required("label", &Self::label);
  fields.optional("command", &Self::command).omit_empty();
  fields.required("workspace_id", &Self::workspace_id);
  fields.required("status", &Self::status);
  fields.optional("started_at", &Self::started_at).omit_empty();
}

void ProcessExited::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("process_id", &Self::process_id);
  fields.required("label", &Self::label);
  fields.optional("command", &Self::command).omit_empty();
  fields.required("workspace_id", &Self::workspace_id);
  fields.required("status", &Self::status);
  // Missing when no code is known, which a reader must not take for an exit code of 0.
  fields.optional("exit_code", &Self::exit_code).omit_empty();
  fields.optional("started_at", &Self::started_at).omit_empty();
  fields.optional("ended_at", &Self::ended_at).omit_empty();
  fields.optional("tail", &Self::tail).omit_empty();
}

// Does not end the run by itself: is_terminal is false for it, so a RunComplete or RunError is
// still to come.
void LimitReached::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("kind", &Self::kind);
}

void RunComplete::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("stop_reason", &Self::stop_reason);
}

void RunError::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  fields.required("code", &Self::code);
  fields.required("message", &Self::message);
  // The keys from here on are details that may be missing, so a reader can rely only on run_id,
  // code and message.
  fields.optional("debug_stack", &Self::debug_stack).omit_empty();
  fields.optional("upstream_body", &Self::upstream_body).omit_empty();
  fields.optional("source_location", &Self::source_location).omit_empty();
  fields.optional("engine_kind", &Self::engine_kind).omit_empty();
  fields.optional("status", &Self::status).omit_empty();
}

std::string_view event_type(const AgentEvent& event) {
  // Works for every alternative because each has a static tag. The returned view points at that
  // tag's literal and not into the event, so it stays valid after the event is gone.
  return std::visit([](const auto& payload) { return payload.tag.name; }, event);
}

// A new kind of event that ends a run must be added here. TurnComplete and SubagentComplete give
// false, since the run goes on after them.
bool is_terminal(const AgentEvent& event) {
  return std::holds_alternative<RunComplete>(event) || std::holds_alternative<RunError>(event);
}

// TextDelta{.text = "Hel"} becomes {"type":"text_delta","payload":{"text":"Hel"}}. The run id and
// seq are still missing at this point; event_line adds them.
json::Value event_to_value(const AgentEvent& event) {
  return json::to_value(event);
}

}  // namespace zuvo::protocol
