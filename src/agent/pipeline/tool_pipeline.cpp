/*
 * Takes a tool call from the model's request to its finished result. A call is begun, which finds
 * its tool and its place in line, then admitted through hooks, policy and, if needed, the user,
 * then executed within limits; after that, hooks and path rules can add to the result. The
 * PipelineCall carries the state between these steps, and hooks may rewrite its arguments during
 * admission, so later steps must read them from there. Calls share the run's policy, output budget
 * and tool lock.
 */
#include "agent/pipeline/tool_pipeline.h"

#include "agent/pipeline/run_tools.h"
#include "agent/pipeline/tool_result.h"
#include "agent/pipeline/tool_run.h"
#include "agent/policy/tool_arguments.h"
#include "agent/tools/commands/long_running.h"
#include "agent/tools/conversation/plan_and_notes.h"
#include "agent/tools/conversation/remember.h"

namespace zuvo::pipeline {

using policy::PolicyDecision;

Result<std::shared_ptr<ToolPipeline>> ToolPipeline::open(const protocol::RunRequest& request,
                                                         PipelineSetup setup) {
  // The policy takes copies from the setup, so it must be opened before the next line moves the
  // setup away.
  auto policy = TRY(RunPolicy::open(setup.services, request, setup.workspace));
  return std::make_shared<ToolPipeline>(request, std::move(setup), std::move(policy));
}

// Members are initialized in the order of their declaration, and the budget, questions and path
// rules read run_id_ or setup_, so those two must be declared ahead of them.
ToolPipeline::ToolPipeline(const protocol::RunRequest& request, PipelineSetup setup, RunPolicy policy)
    : run_id_(request.run_id),
      mode_(request.mode),
      setup_(std::move(setup)),
      policy_(std::move(policy)),
      budget_({.spill_root = setup_.services->spill_root,
               .run_id = run_id_,
               .context_window = setup_.context_window,
               .spill_enabled = setup_.workspace.has_value(),
               .condense = setup_.condense_output}),
      questions_(run_id_, setup_.services->questions, setup_.events),
      path_rules_(request, setup_.workspace) {}

PipelineCall ToolPipeline::begin(std::string id, std::string name, json::Value arguments) {
  // A call without an id still needs a name for its spilled output. This name and hook_id are
  // copied before `id` is moved into the call.
  auto spill_name = id.empty() ? budget_.unnamed_call() : id;
  auto hook_id = id;
  PipelineCall call{.id = std::move(id),
                    .name = std::move(name),
                    .hook_id = std::move(hook_id),
                    .spill_name = std::move(spill_name),
                    .cancel = setup_.cancel};
  call.arguments = std::move(arguments);
  call.tool = setup_.tools.find(call.name);
  // A call of any class but Read joins the line as it is begun; reads and unknown tools get no
  // turn. The waiting itself happens in authorize.
  if (call.tool && call.tool->spec().tool_class != policy::ToolClass::Read)
    call.turn = tool_lock_.join_line();
  return call;
}

Result<void, Refusal> ToolPipeline::admit(PipelineCall& call) {
  auto hooked = fire_pre_hooks(call);
  auto admitted = hooked ? authorize(call) : fail(Refusal{Refusal::Kind::Blocked, hooked.error().message});
  // A blocked call is announced just like an admitted one; a declined or cancelled call is not.
  if (admitted || admitted.error().kind == Refusal::Kind::Blocked)
    setup_.events.send(protocol::ToolStart{call.id, call.name, call.arguments});
  // A call that will not run gives up its place, so that it does not hold up those behind it.
  if (!admitted) call.turn.reset();
  return admitted;
}

// The tool must have been found, since it is dereferenced without a test. An allowed call passes
// without a ToolStart. A call that hooks changed must be allowed outright, as it is refused before
// the user could be asked; an unchanged one that needs approval goes through authorize and is then
// announced.
Result<> ToolPipeline::admit_quietly(PipelineCall& call) {
  bool changed = TRY(fire_pre_hooks(call));
  auto decision = policy_.check(*call.tool, call.arguments);
  if (decision == PolicyDecision::Allow) return {};
  if (changed) return fail("A hook changed this call's input and the changed call is not allowed here.");
  if (decision == PolicyDecision::Deny) return fail(policy_.block_message(*call.tool));
  // Where the agent's own read would ask, a helper's asks too.
  call.shown = true;
  if (auto approved = authorize(call); !approved) return fail(approved.error().message);
  setup_.events.send(protocol::ToolStart{call.id, call.name, call.arguments});
  return {};
}

// Whether they changed the call.
Result<bool> ToolPipeline::fire_pre_hooks(PipelineCall& call) {
  if (!setup_.hooks) return false;
  // Hooks fire even for a tool that was not found, but its input is then marked Fixed.
  auto hooked = setup_.hooks->fire_pre_tool(call.hook_id, call.name, call.arguments,
                                            call.tool ? HookInput::Rewritable : HookInput::Fixed);
  if (hooked.blocked) return fail("Blocked by a hook: " + *hooked.blocked);
  // The hooks' version replaces the input before the policy sees it, so the check, the approval
  // card and the run all work on the same arguments.
  call.arguments = std::move(hooked.input);
  call.notes = std::move(hooked.notes);
  return hooked.changed;
}

Result<void, Refusal> ToolPipeline::authorize(const PipelineCall& call) {
  using enum Refusal::Kind;
  if (!call.tool || call.asks_user()) return {};
  // Nothing will run, so there is nothing to approve: the call fails as it is carried out.
  if (would_keep_running(call)) return {};
  // The wait comes before the policy check, so a grant that an earlier call in the line obtained
  // can already count for this one. Cancellation is tested again after a successful wait, since it
  // may have come in the meantime.
  if (call.turn && (!call.turn->wait(call.cancel) || call.cancel.cancelled()))
    return fail(Refusal{Cancelled, "the run was cancelled"});

  auto decision =
      kept_from_untrusted(call) ? PolicyDecision::Deny : policy_.check(*call.tool, call.arguments);
  if (decision == PolicyDecision::Allow) return {};
  if (decision == PolicyDecision::Deny) return fail(Refusal{Blocked, policy_.block_message(*call.tool)});

  auto card = approval_request(call.id, call.name, call.arguments, tool_trust_label(*call.tool).value_or(""),
                               policy_.risk({call.tool->spec().tool_class, call.name, call.arguments}),
                               server_trust(*call.tool));
  // Previewed from the arguments that hooks may have rewritten, so the card shows the call as it
  // would run.
  card.diff =
      call.tool->preview({call.arguments, setup_.workspace ? &*setup_.workspace : nullptr, call.cancel});
  auto answer = setup_.services->approvals.ask(run_id_, std::move(card), setup_.events, call.cancel);
  if (answer == ApprovalDecision::Deny) return fail(Refusal{Declined, "denied by user"});
  // Recorded before the call is executed, because an approved command must be in the sandbox's
  // list by then.
  policy_.record({call.tool->spec().tool_class, call.name, call.arguments}, answer);
  return {};
}

// An untrusted project offers none of the tools that change things or reach its processes, even those that
// read, and an engine that names one anyway is told why it may not.
bool ToolPipeline::kept_from_untrusted(const PipelineCall& call) const {
  if (!setup_.workspace || !setup_.workspace->read_only) return false;
  // The filter that trims the offer decides here too, so the two cannot drift apart: a list of one
  // comes back empty if the tool is barred.
  ToolList tool{call.tool};
  tools_remove_mutating(tool);
  return tool.empty();
}

// A command that keeps running is turned away only where process_start is there to take it. Both
// authorize and execute ask this and must get the same answer: the first skips the approval
// because the second refuses to run the command.
bool ToolPipeline::would_keep_running(const PipelineCall& call) const {
  if (call.name != "run_command") return false;
  auto command = policy::tool_arg_command(call.arguments);
  const auto* guard = setup_.workspace ? &*setup_.workspace : nullptr;
  return command && tools::tools_mode_has_process_start(setup_.tools, mode_, guard) &&
         tools::command_keeps_running(*command);
}

json::Value ToolPipeline::ask_user(const PipelineCall& call) {
  return questions_.ask(call.id, call.arguments, call.cancel);
}

// Needs an admitted call whose tool was found, since the budget step dereferences it. The spill
// target and the budget use the same spill_name, which ties both to one output.
json::Value ToolPipeline::execute(const PipelineCall& call) {
  if (would_keep_running(call)) return error_result(tools::keeps_running_refusal);
  auto result = tool_run_with_limits(*setup_.services,
                                     {.tool = call.tool,
                                      .arguments = call.arguments,
                                      .tool_call_id = call.id,
                                      .workspace = setup_.workspace,
                                      .spill = budget_.spill_target(call.spill_name),
                                      .events = setup_.events,
                                      .max_runtime_seconds = policy_.max_runtime_seconds()},
                                     call.cancel);
  lift_screenshot(call, result);  // before the budget, which would cut into the picture
  return budget_.apply(*call.tool, call.spill_name, std::move(result));
}

// Moves a screenshot's picture out of the result and into an event, leaving a flag in its place.
// The data is read before it is erased, since `view` looks into the same result. A result without
// a text image_data_url stays untouched.
void ToolPipeline::lift_screenshot(const PipelineCall& call, json::Value& result) const {
  json::View view = result;
  if (call.name != "browser_screenshot" || !view["image_data_url"].text()) return;
  setup_.events.offer(
      protocol::ToolMedia{call.id, view["image_data_url"].text_or(), view["caption"].string()});
  result.get_object().erase("image_data_url");
  result.get_object()["image_in_chat"] = true;
}

// Notes from before the call come first, then those of its post hooks, then the pending ones. The
// call is const, so its own notes are copied.
void ToolPipeline::fire_post_hooks(const PipelineCall& call, json::Value& result) {
  if (!setup_.hooks) return;
  auto notes = call.notes;
  for (auto& note : setup_.hooks->fire_post_tool(call.hook_id, call.name, call.arguments, result))
    notes.push_back(std::move(note));
  for (auto& note : setup_.hooks->take_pending()) notes.push_back(std::move(note));
  hook_notes_attach(result, notes);
}

// An event goes out only if the result is no error, carries the id and comes from the tool of the
// matching name. Only the id is taken from the result; the text is parsed again from the
// arguments, and nothing is sent if that fails.
void ToolPipeline::announce_notes(const PipelineCall& call, json::View result) const {
  if (is_error_result(result)) return;
  if (auto id = result["note_id"].string(); id && call.name == "progress_note") {
    if (auto note = tools::progress_note_parse_args(call.arguments))
      setup_.events.send(protocol::ProgressNote{run_id_, *id, note->kind, note->text});
  }
  if (auto id = result["proposal_id"].string(); id && call.name == "remember") {
    if (auto rule = tools::remember_check_text(call.arguments))
      setup_.events.send(protocol::RuleProposal{run_id_, *id, rule->text, rule->scope, {}, rule->target});
  }
}

void ToolPipeline::attach_path_rules(const PipelineCall& call, json::Value& result) {
  path_rules_.attach(call.name, call.arguments, result);
}

}  // namespace zuvo::pipeline
