/*
 * Wraps the run's tools for the engine loop and routes their calls through the pipeline. An
 * agent's call takes two steps: `check` admits it and parks the prepared call, then `execute`
 * takes it out and runs it. A helper's call is begun, admitted and run in one go. Apart from the
 * agent's calls that ask the user, admitted calls end in `carry_out`, which refuses a known
 * failure and adds to the result. One mutex guards the parked calls and the failures, and it is
 * not held while a tool runs.
 */
#include "agent/engines/builtin/tool_bridge.h"

#include "agent/pipeline/tool_result.h"
#include "base/uuid.h"

namespace zuvo::builtin {
namespace {

using loop::PermissionLevel;
using loop::ToolCategory;
using pipeline::error_result;
using pipeline::is_error_result;
using pipeline::PipelineCall;
using policy::ToolClass;

constexpr std::string_view repeated_failure =
    "This exact call already failed. Do not repeat it — change the arguments or use a different tool, or "
    "tell the user what is blocking you.";

// The NUL byte keeps name and arguments apart, so two different calls cannot run together into one
// key.
std::string call_key(const std::string& name, const json::Value& arguments) {
  return name + '\0' + json::write(arguments);
}

loop::ToolResult engine_result(const json::Value& result) {
  return {json::write(result), is_error_result(result)};
}

class BridgeTool final : public loop::EngineTool {
 public:
  BridgeTool(std::shared_ptr<ToolBridge> bridge, tools::SharedTool tool, Caller caller)
      : bridge_(std::move(bridge)), tool_(std::move(tool)), caller_(caller) {}

  std::string name() const override { return tool_->name(); }
  std::string description() const override { return tool_->spec().description; }
  json::Value input_schema() const override { return tool_->spec().input_schema; }

  PermissionLevel permission_level() const override {
    // Whatever is neither Read nor a file writer counts as Execute, so a new class gets that level
    // by default.
    if (tool_class() == ToolClass::Read) return PermissionLevel::ReadOnly;
    return policy::writes_files(tool_class()) ? PermissionLevel::Write : PermissionLevel::Execute;
  }

  ToolCategory category() const override {
    if (tool_class() == ToolClass::Execute) return ToolCategory::Shell;
    if (tool_class() == ToolClass::Network) return ToolCategory::Network;
    return tool_class() == ToolClass::Mcp ? ToolCategory::Mcp : ToolCategory::FileSystem;
  }

  loop::ToolResult execute(const json::Value& input, const loop::ToolContext& context) override {
    return bridge_->execute(tool_->name(), input, context, caller_);
  }

 private:
  ToolClass tool_class() const { return tool_->spec().tool_class; }

  const std::shared_ptr<ToolBridge> bridge_;
  const tools::SharedTool tool_;
  const Caller caller_;
};

}  // namespace

// `registration_` reads the member `pipeline_`, because the parameter has been moved from by then.
// This relies on `pipeline_` being declared before it in the class.
ToolBridge::ToolBridge(std::shared_ptr<pipeline::ToolPipeline> pipeline, runs::BgNotices* notices)
    : pipeline_(std::move(pipeline)),
      notices_(notices),
      registration_(notices ? notices->register_run(pipeline_->run_id()) : nullptr) {}

// Each wrapper shares ownership of the bridge and so keeps it alive. `shared_from_this` needs the
// bridge itself to be held by a shared_ptr.
EngineTools ToolBridge::engine_tools(const pipeline::ToolList& tools, Caller caller) {
  EngineTools wrapped;
  for (const auto& tool : tools)
    wrapped.push_back(std::make_shared<BridgeTool>(shared_from_this(), tool, caller));
  return wrapped;
}

loop::PendingDecision ToolBridge::check(loop::PermissionRequest request) {
  // Made before the input is moved away on the next line, and built just as `admitted_call` builds
  // it, or the parked call would not be found.
  auto key = request.tool_call_id + call_key(request.tool_name, request.input);
  auto call = pipeline_->begin(request.tool_call_id, request.tool_name, std::move(request.input));
  // The call is begun at once, but admission waits until this decision is run. The lambda holds a
  // bare `this`, so the bridge must outlive it.
  return [this, key = std::move(key), call = std::move(call)](const Cancel&) mutable {
    if (auto admitted = pipeline_->admit(call); !admitted)
      return loop::PermissionDecision::deny(admitted.error().message);
    // The engine's own tools, such as `agent`, do not come back here to run.
    if (call.tool) {
      std::lock_guard lock(mutex_);
      // Two equal calls with one id park two entries, and each execution takes one.
      admitted_.emplace(key, std::move(call));
    }
    return loop::PermissionDecision::allow();
  };
}

loop::ToolResult ToolBridge::execute(const std::string& name, const json::Value& input,
                                     const loop::ToolContext& context, Caller caller) {
  if (caller == Caller::Helper) return engine_result(carry_out_for_helper(name, input, context));
  auto call = admitted_call(name, input, context);
  if (!call) return engine_result(error_result(call.error().message));
  // A question to the user skips `carry_out`, so it is not refused as a repeat and is not
  // remembered as a failure.
  return engine_result(call->asks_user() ? pipeline_->ask_user(*call) : carry_out(*call, caller));
}

// A helper's call has no check of its own: the user sees it only when asked to approve it.
json::Value ToolBridge::carry_out_for_helper(const std::string& name, const json::Value& input,
                                             const loop::ToolContext& context) {
  auto call = pipeline_->begin(context.tool_call_id, name, input);
  // The helper model's own id names neither what its hooks hear nor the file of its saved output.
  call.hook_id = uuid_v4();
  call.spill_name = pipeline_->budget().unnamed_call();
  call.cancel = context.cancel;
  auto admitted = pipeline_->admit_quietly(call);
  auto result = admitted ? carry_out(call, Caller::Helper) : error_result(admitted.error().message);
  // A call that the user was shown must also be seen to end, even when it was refused.
  if (call.shown) pipeline_->events().send(protocol::ToolEnd{call.id, result});
  return result;
}

Result<PipelineCall> ToolBridge::admitted_call(const std::string& name, const json::Value& input,
                                               const loop::ToolContext& context) {
  auto key = context.tool_call_id + call_key(name, input);
  std::lock_guard lock(mutex_);
  // Taking the entry out makes an admission good for one execution; another needs a new check.
  auto entry = admitted_.extract(key);
  if (!entry) return fail("{} was not admitted", name);
  return std::move(entry.mapped());
}

json::Value ToolBridge::carry_out(const PipelineCall& call, Caller caller) {
  // The key leaves out the call id, so a repeat under a new id is still caught. Agent and helpers
  // on the same bridge share the failures: what failed for one is refused to the other.
  auto key = call_key(call.name, call.arguments);
  if (has_failed(key)) return error_result(repeated_failure);

  auto result = pipeline_->execute(call);
  // A stopped call says nothing about its arguments, so it is not put among the failures. No post
  // hook runs and no notice is used up for it.
  if (call.cancel.cancelled()) return result;
  pipeline_->announce_notes(call, result);
  pipeline_->fire_post_hooks(call, result);
  pipeline_->attach_path_rules(call, result);
  // A notice is given once, so a helper must not take it from the agent that waits for it.
  if (notices_ != nullptr && caller == Caller::Agent) notices_->attach(pipeline_->run_id(), result);

  if (is_error_result(result)) {
    // Nothing takes a key out again, so the call stays refused for the life of the bridge.
    std::lock_guard lock(mutex_);
    failed_.insert(std::move(key));
  }
  return result;
}

bool ToolBridge::has_failed(const std::string& key) {
  std::lock_guard lock(mutex_);
  return failed_.contains(key);
}

}  // namespace zuvo::builtin
