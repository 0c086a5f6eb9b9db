/*
 * Carries one tool call from its JSON parameters to an MCP result. The name is looked up first,
 * then the pipeline begins and admits the call, and it is either put to the user or executed.
 * Failures reach the model as results marked isError, except a cancelled admission, which becomes
 * an RPC error. Once a call has begun, its other outcomes are also reported to the run's events
 * with a ToolEnd.
 */
#include "agent/engines/bridge/tool_call.h"

#include <algorithm>

#include "agent/pipeline/tool_result.h"
#include "agent/tools/commands/long_running.h"
#include "base/uuid.h"

namespace zuvo::bridge {
namespace {

using pipeline::PipelineCall;
using pipeline::Refusal;
using pipeline::ToolPipeline;

constexpr int run_cancelled_code = -32001;

json::Object tool_result(std::string_view text, bool is_error) {
  return json::object(
      {{"content", json::array({json::object({{"type", "text"}, {"text", text}})})}, {"isError", is_error}});
}

json::Object not_offered(const ToolPipeline& pipeline, const std::string& name) {
  // The run may have ask_user although its mode does not make it callable. The model then hears
  // that the mode is the reason, not that the tool is unknown.
  bool is_question = name == "ask_user" && pipeline.tools().find(name);
  return tool_result(is_question ? "ask_user is not available in this mode" : "unknown tool " + name, true);
}

Result<json::Object, RpcError> refused(const ToolPipeline& pipeline, const PipelineCall& call,
                                       Refusal refusal) {
  if (refusal.kind == Refusal::Kind::Cancelled) return fail(RpcError{run_cancelled_code, refusal.message});
  // `refusal` is a copy, so the new wording goes into both the event and the reply below.
  if (refusal.kind == Refusal::Kind::Declined) refusal.message = "Permission denied: you declined this call.";
  pipeline.events().send(protocol::ToolEnd{call.id, pipeline::error_result(refusal.message)});
  return tool_result(refusal.message, true);
}

json::Value ask(ToolPipeline& pipeline, const PipelineCall& call) {
  auto result = pipeline.ask_user(call);
  pipeline.events().send(protocol::ToolEnd{call.id, result});
  return result;
}

json::Value execute(ToolPipeline& pipeline, PipelineCall& call) {
  auto result = pipeline.execute(call);
  // The call gives up its `turn` as soon as the tool is done, before the hooks and events that
  // follow.
  call.turn.reset();
  pipeline.fire_post_hooks(call, result);
  // A change that the post hooks make to `result` shows in this event. One made by the steps after
  // it reaches only the engine's reply.
  pipeline.events().send(protocol::ToolEnd{call.id, result});
  pipeline.announce_notes(call, result);
  pipeline.attach_path_rules(call, result);
  return result;
}

}  // namespace

Result<json::Object, RpcError> bridge_tool_call(ToolPipeline& pipeline, const pipeline::ToolList& callable,
                                                json::View params, const Cancel& abandoned) {
  auto name = params["name"].text_or();
  if (std::ranges::none_of(callable, [&](const auto& tool) { return tool->name() == name; }))
    return not_offered(pipeline, name);

  auto arguments = params["arguments"].exists() ? params["arguments"].copy() : json::Value(json::object());
  auto given_id = params["_meta"]["claudecode/toolUseId"].text();
  // An id given by the engine is kept, so that the run's events carry the same one. Otherwise a
  // random one stands in, and the spill name comes from the run's budget.
  auto call = pipeline.begin(given_id ? std::string(*given_id) : uuid_v4(), name, std::move(arguments));
  if (!given_id) call.spill_name = pipeline.budget().unnamed_call();
  // The child token lets an abandoned request end this call alone and leaves the rest of the
  // pipeline running.
  call.cancel = call.cancel.child();
  auto end_with_request = abandoned.on_cancel([cancel = call.cancel] { cancel.cancel(); });
  if (auto admitted = pipeline.admit(call); !admitted) return refused(pipeline, call, admitted.error());
  // Nothing runs, so no hook hears of it after the call: the agent reads the refusal as it stands.
  if (pipeline.would_keep_running(call))
    return refused(pipeline, call,
                   Refusal{Refusal::Kind::Blocked, std::string(tools::keeps_running_refusal)});

  auto result = call.asks_user() ? ask(pipeline, call) : execute(pipeline, call);
  return tool_result(json::write(result), pipeline::is_error_result(result));
}

}  // namespace zuvo::bridge
