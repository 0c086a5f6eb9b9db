/*
 * Runs one conversation through the Claude Code program as a child process. `drive` checks
 * settings and sign-in, then opens the policy, tool bridge, run folder and relay, and a fault in
 * any of these ends the run before the program starts. `converse` sends one message, closes the
 * input and reads output lines until a record ends the run. `Prompts` supplies the size estimate
 * both to a run and to `context_snapshot`.
 */
#include "agent/engines/claude/claude_adapter.h"

#include "agent/engines/bridge/tool_bridge.h"
#include "agent/engines/claude/launch.h"
#include "agent/engines/claude/prompt.h"
#include "agent/engines/claude/relay.h"
#include "agent/engines/claude/stream_records.h"

namespace zuvo::claude {
namespace {

using protocol::AgentError;

constexpr std::string_view engine_name = "Claude Agent";

runs::RunResult converse(sandbox::SessionProcess& child, const Prompts& prompts,
                         const runs::RunContext& run) {
  // A program that has already given up takes no input. Its own words, below, say more than a broken pipe.
  auto sent = child.write_line(claude_stdin_message(prompts.conversation, run.request), run.cancel);
  if (!sent && sent.error().os_code != EPIPE)
    return fail(sent.error().prefixed("could not send the attachments to Claude Agent: "));
  // The program gets a single message, and the end of input tells it that no more will come.
  child.close_stdin();

  run.events.send(protocol::RunMeta{run.request.run_id, "claude_code"});
  run.events.send(prompts.estimate.snapshot());
  StreamRecords records(run.request.run_id, prompts.estimate, run.events);
  while (auto line = child.read_line(run.cancel)) {
    // A stop can come while a line is being read, and that line is then dropped. `drive` replaces
    // the error below with `cancelled`.
    if (run.cancel.cancelled()) break;
    // A value here is the end of the run, good or bad; after other records the reading goes on.
    if (auto result = records.read(*line)) return *result;
  }
  return fail(
      AgentError::internal("Claude Agent stopped unexpectedly." + bridge::last_words_in_brackets(child)));
}

}  // namespace

runs::RunResult ClaudeAgentAdapter::run(const protocol::RunRequest& request,
                                        const pipeline::EventSink& events, const Cancel& cancel) {
  return bridge::run_outside_engine(*services_, request, events, cancel,
                                    [this](const auto& run) { return drive(run); });
}

runs::RunResult ClaudeAgentAdapter::drive(const runs::RunContext& run) const {
  const auto& request = run.request;
  auto upstream = TRY(bridge::UpstreamSettings::for_run(*services_, request, engine_name, "/anthropic"));
  auto program = TRY(settings_.installed_program(engine_name));
  TRY(upstream.check_sign_in(run.cancel));

  // The policy comes before the tool servers: a run that cannot be judged starts none of them.
  auto policy = TRY(pipeline::RunPolicy::open(services_, request, run.workspace));
  auto connected = pipeline::connected_tools(*services_, request, run.workspace, run.events, run.cancel);
  auto tools = pipeline::run_tools_build(*services_, request, run.workspace, connected);
  auto tool_bridge = TRY(bridge::ToolBridge::start(services_, run, std::move(tools), std::move(policy)));
  // Locals are destroyed in reverse order: child, relay, folder, then tool bridge. The program is
  // gone before the things it uses.
  RunFolder folder(settings_.runs_folder / request.run_id);
  TRY(folder.prepare(tool_bridge->url()));
  auto cwd = TRY(folder.working_folder(request));
  auto relay = TRY(ModelRelay::start(std::move(upstream)));

  // The prompts take in the tool definitions, so the bridge has to exist first.
  Prompts prompts(request, tool_bridge->definitions());
  auto command = TRY(claude_command(program, request, folder, cwd, relay->base_url(), prompts.system));
  auto child = TRY(with_prefix("could not start Claude Agent: ", sandbox::SessionProcess::spawn(command)));
  auto result = converse(*child, prompts, run);
  child->close();
  // A stop pressed while the finished program is closed comes too late to undo the run.
  if (result) return result;
  if (run.cancel.cancelled()) return fail(AgentError::cancelled());
  // The relay talks to the model service itself, so its error, such as an ended session, goes
  // before what the program made of it.
  return fail(relay->take_error().value_or(result.error()));
}

std::optional<protocol::ContextUsage> ClaudeAgentAdapter::context_snapshot(
    const protocol::RunRequest& request) {
  auto workspace = services_->workspace_of(request);
  auto tools =
      pipeline::run_tools_build(*services_, request, workspace, pipeline::picture_tools(*services_, request));
  auto offered = pipeline::definitions_of(pipeline::tools_offered(tools, request.mode, workspace));
  return Prompts(request, offered).estimate.snapshot();
}

}  // namespace zuvo::claude
