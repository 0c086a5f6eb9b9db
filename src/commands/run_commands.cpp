// Starting a run, catching up with it, and answering, steering and stopping it.
#include "agent/tools/browser/browser_session.h"
#include "base/log.h"
#include "base/scope_exit.h"
#include "commands/areas.h"
#include "commands/uuid_argument.h"
#include "host/host.h"
#include "host/runs/session_compaction.h"

namespace zuvo::commands {
namespace {

using protocol::IpcError;

// Turns an agent error into an internal error that carries only its display text, so whoever sent
// the command cannot tell the kinds apart. A success passes through unchanged.
template <class T>
Outcome<T> displayed(Result<T, protocol::AgentError> result) {
  return map_error(std::move(result), [](const auto& error) { return IpcError::internal(error.display()); });
}

// A run gets a session only when the user chose a Chrome device, and there is a window to fall back on.
// Gives the run's session, or null.
Outcome<tools::SharedBrowser> open_browser_session(host::Host& host, const protocol::RunRequest& request,
                                                   const std::optional<std::string>& device_id,
                                                   tools::BrowserPriority priority) {
  auto built_in = host.browsers.builtin_browser_host();
  // Null is a success here and means that the run goes without a session; only a failed Outcome
  // stops the start.
  if (!device_id || !built_in) return nullptr;
  host::ChromeTarget target{*device_id, request.run_id, request.conversation_id};
  // The session's connect function keeps a plain pointer to the host, so the host has to outlive
  // the session. The target is moved in and holds its own copies of the ids, as the request is
  // moved away later.
  auto session = std::make_shared<tools::BrowserSession>(
      std::move(built_in), std::bind_front(&host::Host::connect_chrome, &host, std::move(target)), priority);
  // A refusal leaves the earlier session registered: run_start returns at once and does not remove
  // what it did not add.
  if (!host.browsers.browser_session_register(request.run_id, session))
    return fail("This run already has a browser session.");
  return session;
}

Outcome<> run_start(const Call& call, protocol::RunRequest request, std::optional<bool> background,
                    const std::optional<std::string>& browser_device_id,
                    const std::optional<std::string>& browser_priority) {
  auto& host = call.host;
  // Claimed first, so that a run id that is taken is refused without asking the sign-in service.
  auto browser = TRY(open_browser_session(
      host, request, browser_device_id,
      browser_priority == "chrome" ? tools::BrowserPriority::Chrome : tools::BrowserPriority::BuiltIn));
  // A model on this machine needs no account.
  if (auto checked = request.local_runtime ? Outcome<>() : host.session.refresh_if_due(call.cancel);
      !checked) {
    // The registration is given back, or a second try with the same run id would be refused as
    // already having a session.
    if (browser) host.browsers.browser_session_remove(request.run_id);
    return fail(checked.error());
  }
  // The workspace follows only a run in the foreground, without limits, that names a root. An
  // absent background counts as foreground, since only true fails the first test.
  if (background != true && !request.limits && request.workspace_root)
    host.workspace.follow(*request.workspace_root);
  host.instructions.prepare_run(request);
  // Comes last, because the request and the session are moved into the run and nothing may read
  // them afterwards.
  host.foreground_runs.start(std::move(request), std::move(browser));
  return {};
}

std::vector<protocol::RunAttachStatus> run_attach(const Call& call,
                                                  const std::vector<protocol::AttachRequest>& runs) {
  return call.host.events.replay(runs);
}

// No engine takes instructions in the middle of a run, so this is only logged.
void run_steer(const Call&, const UuidArgument& conversation, const std::string& instruction) {
  log_line("Steering run {} with instruction: {}", conversation.text, instruction);
}

// Skipping is looked at first, so answers sent along with a skipped of true are ignored. An empty
// set of answers counts as none.
Outcome<> run_answer(const Call& call, const UuidArgument& run, const std::string& tool_call_id,
                     const std::optional<pipeline::Answers>& answers, std::optional<bool> skipped) {
  auto& questions = call.host.run_services->questions;
  bool delivered = false;
  if (skipped == true) {
    delivered = questions.skip(run.text, tool_call_id);
  } else if (answers && !answers->empty()) {
    // A rejected answer returns from here with the prefix, while a false without an error goes on
    // to the not-found reply below.
    delivered = TRY(with_prefix("Invalid answer: ", questions.answer(run.text, tool_call_id, *answers)));
  } else if (questions.is_open(run.text, tool_call_id)) {
    // Said only while the question is open; for one that is not, the not-found reply below is
    // given instead.
    return fail("Invalid answer: send answers or skipped");
  }
  if (delivered) return {};
  return fail(
      IpcError::not_found(fmt::format("No pending question for {} in run {}", tool_call_id, run.text)));
}

Outcome<> run_approve(const Call& call, const UuidArgument& run, const std::string& tool_call_id,
                      bool approved, const std::optional<std::string>& scope) {
  auto decision = pipeline::approval_decision(approved, scope);
  if (call.host.run_services->approvals.resolve(run.text, tool_call_id, decision)) return {};
  return fail(
      IpcError::not_found(fmt::format("No pending approval for {} in run {}", tool_call_id, run.text)));
}

Outcome<> run_set_approval_level(const Call& call, const UuidArgument& conversation,
                                 const std::string& name) {
  auto level = json::enum_named<protocol::ApprovalLevel>(name);
  // An unknown name ends here, before the runs are touched.
  if (!level) return fail(IpcError::not_found("Unknown approval level " + name));
  return displayed(call.host.runs.set_approval_level(conversation.text, *level));
}

Outcome<> run_cancel(const Call& call, const UuidArgument& conversation) {
  return displayed(call.host.runs.cancel(conversation.text));
}

Outcome<> helper_cancel(const Call& call, const UuidArgument& run, const UuidArgument& helper) {
  if (call.host.builtin_engine->helper_cancel(run.text, helper.text)) return {};
  protocol::AgentError missing(protocol::AgentError::Kind::InvalidTransition,
                               "No running helper found for that run");
  return fail(missing.display());
}

// Prepares the request with the same call as run_start, so that the preview reflects that
// preparation. It works on its own copy and starts no run.
Outcome<protocol::ContextUsage> context_preview(const Call& call, protocol::RunRequest request) {
  call.host.instructions.prepare_run(request);
  auto usage = call.host.runs.adapter_for(request.engine)->context_snapshot(request);
  if (!usage) return fail("this engine cannot preview its context");
  return *std::move(usage);
}

Outcome<protocol::CompactSessionResult> compact_session(const Call& call,
                                                        const protocol::CompactSessionRequest& request) {
  auto& host = call.host;
  // The claim only holds the conversation: a cancel of it frees the conversation at once, while the
  // summary that the model is writing is still read to its end and answered.
  auto claim = TRY(displayed(host.runs.reserve_for_compaction(request.conversation_id, Cancel())));
  // Set up only after the claim is won, so a refused claim releases nothing. From here each return
  // frees the conversation, also the one after a failed sign-in refresh.
  ScopeExit release([&] { host.runs.release(request.conversation_id, claim); });
  if (!request.local_runtime) TRY(host.session.refresh_if_due(call.cancel));
  return displayed(host::compact_session(request, *host.run_services, call.cancel));
}

}  // namespace

// Cancelling, steering and setting the approval level go by the conversation, while answering,
// approving and helper_cancel go by the run. Both ids are a UuidArgument, so the compiler does not
// notice a mix-up.
void add_run_commands(CommandTable& table) {
  table.add("compact_session", {"request"}, compact_session);
  table.add("context_preview", {"request"}, context_preview);
  table.add("helper_cancel", {"runId", "subagentId"}, helper_cancel);
  table.add("run_answer", {"runId", "toolCallId", "answers", "skipped"}, run_answer);
  table.add("run_approve", {"runId", "toolCallId", "approved", "scope"}, run_approve);
  table.add("run_attach", {"runs"}, run_attach);
  table.add("run_cancel", {"conversationId"}, run_cancel);
  table.add("run_set_approval_level", {"conversationId", "level"}, run_set_approval_level);
  table.add("run_start", {"request", "background", "browserDeviceId", "browserPriority"}, run_start);
  table.add("run_steer", {"conversationId", "instruction"}, run_steer);
}

}  // namespace zuvo::commands
