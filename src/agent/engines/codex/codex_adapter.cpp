/*
 * Runs a request through an app-server process started just for it, and previews the context that
 * such a run would use. run() passes drive() to the shared runner for outside engines, and drive()
 * sets up the run folder, the policy, the tool bridge and the shim before it spawns the server and
 * drives the turn. The bridge and the shim have to be started first, because their addresses go
 * into the run folder that the server is launched with. Runs and previews take their tools through
 * the same filter, so what a preview counts follows what a run offers.
 */
#include "agent/engines/codex/codex_adapter.h"

#include <algorithm>

#include "agent/engines/bridge/tool_bridge.h"
#include "agent/engines/codex/launch.h"
#include "agent/engines/codex/shim/shim.h"
#include "agent/engines/codex/turn_driver.h"
#include "agent/runs/run_options.h"
#include "agent/tools/tool_set.h"
#include "base/log.h"
#include "base/text.h"

namespace zuvo::codex {
namespace {

using protocol::AgentError;

constexpr std::string_view engine_name = "Codex";

// Codex has its own means for these.
constexpr std::string_view tools_left_to_codex[] = {"read_file",   "list_dir",  "glob",        "grep",
                                                    "write_file",  "edit_file", "run_command", "run_tests",
                                                    "update_plan", "use_skill"};

bool has_tool_bridge(protocol::RunMode mode) {
  return mode != protocol::RunMode::Chat && mode != protocol::RunMode::Ask;
}

// Empty for a mode without a bridge. Otherwise the run's list loses what Codex does by its own
// means: of grep, repo_map and generate_image, only the last two are kept.
tools::ToolSet bridge_tool_set(const pipeline::RunServices& services, const protocol::RunRequest& request,
                               const pipeline::Workspace& workspace,
                               const pipeline::ToolList& connected = {}) {
  tools::ToolSet set;
  if (!has_tool_bridge(request.mode)) return set;
  for (auto& tool : pipeline::run_tools_build(services, request, workspace, connected).all()) {
    if (!text::is_one_of(tool->name(), tools_left_to_codex)) set.add(std::move(tool));
  }
  return set;
}

// The tools that a preview counts: those that a run's bridge would offer, less the tool servers' tools, which
// only a run connects to.
std::vector<tools::ToolDefinition> previewed_tools(const pipeline::RunServices& services,
                                                   const protocol::RunRequest& request,
                                                   const pipeline::Workspace& workspace) {
  // Picture tools stand in for the connected tools here, so a preview can count them without
  // reaching a tool server.
  auto set = bridge_tool_set(services, request, workspace, pipeline::picture_tools(services, request));
  return pipeline::definitions_of(pipeline::tools_offered(set, request.mode, workspace));
}

// A null pointer is a success: the mode has no bridge. Callers must test for it before they ask
// for a URL or for definitions.
Result<std::unique_ptr<bridge::ToolBridge>> start_tool_bridge(const pipeline::SharedServices& services,
                                                              const runs::RunContext& run) {
  if (!has_tool_bridge(run.request.mode)) return nullptr;
  // This policy is moved into the bridge. drive() opens another one for the approvals that the
  // server itself requests.
  auto policy = TRY(pipeline::RunPolicy::open(services, run.request, run.workspace));
  auto connected = pipeline::connected_tools(*services, run.request, run.workspace, run.events, run.cancel);
  // Whether pictures could be made, even where an untrusted project keeps the tool from being offered.
  bool image_backend =
      run.request.mode >= protocol::RunMode::Agent &&
      std::ranges::any_of(connected, [](const auto& tool) { return tool->name() == "generate_image"; });
  auto tool_bridge = TRY(bridge::ToolBridge::start(
      services, run, bridge_tool_set(*services, run.request, run.workspace, connected), std::move(policy)));

  // The names are read back from the started bridge, not from the set passed to it, so the log
  // shows what is really offered.
  std::vector<std::string> names;
  for (const auto& tool : tool_bridge->definitions()) names.push_back(tool.name);
  log_line("[codex] tool server offers: {} (trusted: {}, image backend: {})", text::join(names, ", "),
           run.workspace && !run.workspace->read_only, image_backend);
  return tool_bridge;
}

ShimConfig shim_config(bridge::UpstreamSettings upstream, const protocol::RunRequest& request,
                       const Path& runs_folder) {
  ShimConfig config{.upstream = std::move(upstream),
                    .model = request.model.model,
                    .forward_reasoning_effort = runs::effort_for_run(request).has_value()};
  // " FAST " counts as fast, and an absent speed reads as empty. The model must also have a fast
  // tier, or the service tier stays unset.
  bool wants_fast = text::equal_ignoring_ascii_case(text::trim(request.speed.value_or("")), "fast");
  if (wants_fast && runs::fast_tier_rule(protocol::EngineId::Codex, runs::ModelChoice::of(request)))
    config.service_tier = "priority";
  // Unset, empty and "0" all leave the log off. The file lies beside the folders of the runs, not
  // inside one.
  if (!text::is_one_of(os::env("ZUVO_CODEX_DEBUG").value_or(""), {"", "0"}))
    config.debug_log = runs_folder / "codex-debug.log";
  return config;
}

}  // namespace

runs::RunResult CodexAdapter::run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                                  const Cancel& cancel) {
  return bridge::run_outside_engine(*services_, request, events, cancel,
                                    [this](const auto& run) { return drive(run); });
}

// Each TRY returns at once, and the locals are then destroyed in reverse order, so whatever had
// been started is taken down latest first.
runs::RunResult CodexAdapter::drive(const runs::RunContext& run) const {
  const auto& request = run.request;
  // Comes before the look for the program, so a blank proxy URL is the error reported even when
  // the program is missing too.
  auto upstream = TRY(bridge::UpstreamSettings::for_run(*services_, request, engine_name, "/openai"));
  auto program = TRY(settings_.installed_program(engine_name));
  TRY(upstream.check_sign_in(run.cancel));

  RunFolder folder(settings_.runs_folder / request.run_id);
  TRY(folder.prepare(request));
  auto policy = TRY(pipeline::RunPolicy::open(services_, request, run.workspace));
  auto tool_bridge = TRY(start_tool_bridge(services_, run));
  auto shim = TRY(Shim::start(shim_config(std::move(upstream), request, settings_.runs_folder)));
  // Both addresses are known only once the shim and the bridge run, and the server must find them
  // when it starts. They travel in this file and not on the command line.
  TRY(folder.write_addresses(shim->base_url(),
                             tool_bridge ? std::optional(tool_bridge->url()) : std::nullopt));

  auto command = codex_command(program, request, folder);
  auto server = TRY(with_prefix("could not start Codex: ", sandbox::SessionProcess::spawn(command)));
  run.events.send(protocol::RunMeta{request.run_id, "codex"});

  // Counted with all that the bridge offers, the tool servers' tools and pictures too.
  auto offered = tool_bridge ? tool_bridge->definitions() : std::vector<tools::ToolDefinition>();
  Prompts prompts(request, offered);
  ServerRequests requests(run, services_->approvals, std::move(policy));
  // The result is kept rather than unwrapped with TRY, so that the server is closed after a failed
  // turn as well.
  auto result = TurnDriver(run, *server, prompts, requests, command.cwd).drive();
  server->close_stdin();
  server->close();

  // The shim saw the upstream's own answer, such as a 429 with its message, while the turn only
  // knows that it failed. Other kinds, a cancel among them, keep their own error.
  bool turn_failed = !result && result.error().kind == AgentError::Kind::ProviderError;
  if (turn_failed) return fail(shim->take_error().value_or(result.error()));
  return result;
}

std::optional<protocol::ContextUsage> CodexAdapter::context_snapshot(const protocol::RunRequest& request) {
  return Prompts(request, previewed_tools(*services_, request, services_->workspace_of(request)))
      .estimate.snapshot();
}

}  // namespace zuvo::codex
