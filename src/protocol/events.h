// The one vocabulary in which every engine reports what happens in a run.
//
//   sink.emit(TextDelta{.text = "Hel"});
//   if (auto* end = std::get_if<ToolEnd>(&event)) show(end->result);
//
// Times are milliseconds since the Unix epoch. event_line.h has the form that is sent and stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record.h"
#include "protocol/context_usage.h"
#include "protocol/questions.h"
#include "protocol/risk.h"
#include "protocol/tool_servers.h"

namespace zuvo::protocol {

// Builds the tag that puts an event's name under "type" and its fields under "payload". The tag
// may keep a view of the name, so pass a literal, as every struct below does. ContextUsage writes
// out the same three parts itself, because its header does not include this one.
constexpr json::Tag event_tag(std::string_view type) {
  return {.key = "type", .name = type, .content_key = "payload"};
}

// The first alternative of AgentEvent, so a default-constructed event is a RunMeta with empty
// fields.
struct RunMeta {
  static constexpr json::Tag tag = event_tag("meta");
  std::string run_id;
  std::string status;
  JSON_RECORD(RunMeta);
};

// An aggregate, like the other events, so that it can be built as TextDelta{.text = "Hel"}. A
// constructor would break such calls.
struct TextDelta {
  static constexpr json::Tag tag = event_tag("text_delta");
  std::string text;
  JSON_RECORD(TextDelta);
};

// A type of its own despite the equal fields, so that std::get_if and std::visit can keep thinking
// apart from the answer's text.
struct ThinkingDelta {
  static constexpr json::Tag tag = event_tag("thinking_delta");
  std::string text;
  JSON_RECORD(ThinkingDelta);
};

// Designated initializers must follow the order of the members, so moving a member can break the
// code that builds the event.
struct ToolStart {
  static constexpr json::Tag tag = event_tag("tool_start");
  std::string tool_call_id;
  std::string name;
  // Can hold JSON of any kind, so check that it is an object before looking up a key.
  json::Value arguments;
  JSON_RECORD(ToolStart);
};

// Has no flag for success, so a failure can only show in result.
struct ToolEnd {
  static constexpr json::Tag tag = event_tag("tool_end");
  std::string tool_call_id;
  json::Value result;
  JSON_RECORD(ToolEnd);
};

// Carries one piece of output. Pieces belong together when both tool_call_id and stream agree.
struct ToolOutputDelta {
  static constexpr json::Tag tag = event_tag("tool_output_delta");
  std::string tool_call_id;
  std::string stream;
  std::string text;
  JSON_RECORD(ToolOutputDelta);
};

struct ToolMedia {
  static constexpr json::Tag tag = event_tag("tool_media");
  std::string tool_call_id;
  // Holds the image as text inside the event, so copying the event copies all of it. Pass such
  // events by reference or move them.
  std::string image_data_url;
  std::optional<std::string> caption;
  JSON_RECORD(ToolMedia);
};

struct ToolInputDelta {
  static constexpr json::Tag tag = event_tag("tool_input_delta");
  std::string tool_call_id;
  std::optional<std::string> name;
  // A piece of text and not a json::Value like ToolStart's arguments, so it need not parse by
  // itself.
  std::string delta;
  JSON_RECORD(ToolInputDelta);
};

// The optional fields tell an unknown from a known value. A missing risk means that there is no
// judgement, not that the risk is low.
struct ApprovalRequired {
  static constexpr json::Tag tag = event_tag("approval_required");
  std::string tool_call_id;
  std::string name;
  json::Value arguments;
  std::optional<std::string> justification;
  // The policy's judgement of the call.
  std::optional<RiskLevel> risk;
  // For a tool of a tool server: how far the user trusts that server.
  std::optional<McpTrustDecision> server_trust;
  // What the call would change, as a unified diff made from the file as it is, when the tool can tell.
  std::optional<std::string> diff;
  JSON_RECORD(ApprovalRequired);
};

struct UserInputRequired {
  static constexpr json::Tag tag = event_tag("user_input_required");
  std::string run_id;
  std::string tool_call_id;
  // Holds a list, so one event can ask several questions under a single tool_call_id.
  std::vector<AskUserQuestion> questions;
  JSON_RECORD(UserInputRequired);
};

struct UserInputResolved {
  static constexpr json::Tag tag = event_tag("user_input_resolved");
  std::string run_id;
  std::string tool_call_id;
  // Starts as Answered, so code that ends the question in another way must set it.
  AskUserStatus status = AskUserStatus::Answered;
  JSON_RECORD(UserInputResolved);
};

// Ends a turn and not the run; more events can follow.
struct TurnComplete {
  static constexpr json::Tag tag = event_tag("turn_complete");
  std::string turn_id;
  JSON_RECORD(TurnComplete);
};

struct ContextWarning {
  static constexpr json::Tag tag = event_tag("context_warning");
  std::uint32_t tokens = 0;
  std::uint32_t limit = 0;
  std::string message;
  JSON_RECORD(ContextWarning);
};

struct CompactStart {
  static constexpr json::Tag tag = event_tag("compact_start");
  // Can stay unset, because event_line supplies the recording run's id.
  std::optional<std::string> run_id;
  std::uint32_t before_tokens = 0;
  std::string reason;
  JSON_RECORD(CompactStart);
};

struct CompactEnd {
  static constexpr json::Tag tag = event_tag("compact_end");
  std::optional<std::string> run_id;
  std::optional<std::uint32_t> before_tokens;
  std::uint32_t after_tokens = 0;
  // Unsigned, so a compaction that made the context larger cannot be expressed. Compare before
  // subtracting: 100 - 120 would wrap to 4294967276.
  std::uint32_t tokens_freed = 0;
  std::optional<std::string> summary;
  JSON_RECORD(CompactEnd);
};

struct RunNotice {
  static constexpr json::Tag tag = event_tag("run_notice");
  std::string run_id;
  std::string kind;
  std::string text;
  JSON_RECORD(RunNotice);
};

struct HookResult {
  static constexpr json::Tag tag = event_tag("hook_result");
  std::string run_id;
  std::string hook_event;
  std::optional<std::string> tool_call_id;
  std::string label;
  // Plain text that the compiler cannot check, so sender and reader must agree on the spelling.
  std::string outcome;
  std::optional<std::string> message;
  JSON_RECORD(HookResult);
};

struct ProgressNote {
  static constexpr json::Tag tag = event_tag("progress_note");
  std::string run_id;
  std::string note_id;
  std::string kind;
  std::string text;
  JSON_RECORD(ProgressNote);
};

struct RuleProposal {
  static constexpr json::Tag tag = event_tag("rule_proposal");
  std::string run_id;
  std::string proposal_id;
  std::string text;
  std::string scope;
  // Unset and empty are different values here; use unset when the proposal concerns no path.
  std::optional<std::string> path;
  std::string target;
  JSON_RECORD(RuleProposal);
};

struct SubagentSpawned {
  static constexpr json::Tag tag = event_tag("subagent_spawned");
  std::string subagent_id;
  std::string role;
  std::string task;
  std::optional<std::uint64_t> started_at;
  std::optional<std::string> tool_call_id;
  // False unless set, so the sender must mark a background agent explicitly.
  bool background = false;
  std::optional<std::string> agent_id;
  std::optional<std::string> model;
  std::optional<std::string> context;
  JSON_RECORD(SubagentSpawned);
};

struct SubagentComplete {
  static constexpr json::Tag tag = event_tag("subagent_complete");
  std::optional<std::string> subagent_id;
  std::string result;
  std::optional<std::uint64_t> ended_at;
  // Starts false, so a completion that forgets to set it reports a failure and not a success.
  bool ok = false;
  std::optional<std::string> reason;
  std::optional<std::uint64_t> tokens_used;
  std::optional<std::uint32_t> turns;
  std::optional<std::uint32_t> steps_total;
  std::optional<std::string> agent_id;
  JSON_RECORD(SubagentComplete);
};

struct SubagentStep {
  static constexpr json::Tag tag = event_tag("subagent_step");
  std::string run_id;
  std::string subagent_id;
  std::string step_id;
  std::string tool;
  std::string args_summary;
  std::string status;
  std::optional<std::string> result_preview;
  std::optional<std::uint64_t> started_at;
  // Unsigned, so check that it is not before started_at when working out a duration: 990 - 1000
  // would wrap to 18446744073709551606.
  std::optional<std::uint64_t> ended_at;
  JSON_RECORD(SubagentStep);
};

struct CostUpdate {
  static constexpr json::Tag tag = event_tag("cost_update");
  // The token counts have 32 bits and the cost has 64. Add up counts from many updates in a wider
  // type, since a 32-bit sum wraps after 4294967295.
  std::uint32_t tokens_prompt = 0;
  std::uint32_t tokens_completion = 0;
  std::uint32_t tokens_cache_read = 0;
  std::uint32_t tokens_cache_write = 0;
  std::uint64_t cost_usd_micros = 0;
  std::optional<std::uint32_t> tokens_before;
  JSON_RECORD(CostUpdate);
};

struct ProcessStarted {
  static constexpr json::Tag tag = event_tag("process_started");
  std::string run_id;  // need not be a UUID
  std::string process_id;
  std::string label;
  std::optional<std::string> command;
  std::string workspace_id;
  std::string status;
  std::optional<std::uint64_t> started_at;
  JSON_RECORD(ProcessStarted);
};

// Repeats the label, command and workspace of ProcessStarted, so it can be shown even by a reader
// that missed the start.
struct ProcessExited {
  static constexpr json::Tag tag = event_tag("process_exited");
  std::string run_id;  // need not be a UUID
  std::string process_id;
  std::string label;
  std::optional<std::string> command;
  std::string workspace_id;
  std::string status;
  // Signed, so an unsigned 32-bit code such as 3221225477 is held as -1073741819.
  std::optional<std::int32_t> exit_code;
  std::optional<std::uint64_t> started_at;
  std::optional<std::uint64_t> ended_at;
  std::optional<std::string> tail;
  JSON_RECORD(ProcessExited);
};

// Separate from the enumerator BgAgentState::LimitReached; that enum is scoped, so both names can
// exist in this namespace.
struct LimitReached {
  static constexpr json::Tag tag = event_tag("limit_reached");
  std::string run_id;
  std::string kind;
  JSON_RECORD(LimitReached);
};

// One of the two events that is_terminal accepts, the other being RunError.
struct RunComplete {
  static constexpr json::Tag tag = event_tag("run_complete");
  std::string run_id;
  std::string stop_reason;
  JSON_RECORD(RunComplete);
};

// Ends the run in place of a RunComplete, so code that waits for the end must handle both.
struct RunError {
  static constexpr json::Tag tag = event_tag("run_error");
  std::string run_id;
  std::string code;
  std::string message;
  std::optional<std::string> debug_stack;
  std::optional<std::string> upstream_body;
  std::optional<std::string> source_location;
  std::optional<std::string> engine_kind;  // such as "rate_limited", when the engine reported the failure
  std::optional<std::uint16_t> status;     // of the request that the vendor refused
  JSON_RECORD(RunError);
};

using AgentEvent =
    std::variant<RunMeta, TextDelta, ThinkingDelta, ToolStart, ToolEnd, ToolOutputDelta, ToolMedia,
                 ToolInputDelta, ApprovalRequired, UserInputRequired, UserInputResolved, TurnComplete,
                 ContextWarning, CompactStart, CompactEnd, ContextUsage, RunNotice, HookResult, ProgressNote,
                 RuleProposal, SubagentSpawned, SubagentComplete, SubagentStep, CostUpdate, ProcessStarted,
                 ProcessExited, LimitReached, RunComplete, RunError>;

// The name under "type", such as "text_delta".
std::string_view event_type(const AgentEvent& event);

// Whether the event is the last of its run.
bool is_terminal(const AgentEvent& event);

// {"type": ..., "payload": ...}. The same as json::to_value, compiled once.
json::Value event_to_value(const AgentEvent& event);

}  // namespace zuvo::protocol
