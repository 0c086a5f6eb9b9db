/*
 * Decides whether a run's call is allowed, denied or put to the user. Opening builds a policy
 * engine from default settings adjusted by the request and seeds it with the request's grants. A
 * check then asks the engine first and lets the request's permissions, browser sites or
 * tool-server settings relax or sharpen its verdict. Recording a session approval stores grants in
 * that same engine, so later checks can find them.
 */
#include "agent/pipeline/run_policy.h"

#include "agent/mcp/server_tools.h"
#include "agent/pipeline/permissions/path_normalize.h"
#include "agent/policy/classify.h"
#include "agent/policy/shape.h"
#include "agent/policy/tool_arguments.h"
#include "base/text.h"
#include "project/sandbox/command_analysis.h"

namespace zuvo::pipeline {
namespace {

using policy::GrantScope;
using policy::PolicyDecision;
using policy::RiskLevel;
using policy::ToolClass;
using protocol::ApprovalLevel;
using protocol::ToolOverride;

// A grant for one tool of a family holds for the others.
constexpr std::string_view file_writing_tools[] = {"write_file", "edit_file", "apply_patch"};
constexpr std::string_view command_tools[] = {"run_command", "process_start"};

// Only a command that can be read and parsed and that needs no network gives true; a missing or
// unparsable one counts as using the network.
bool stays_off_network(json::View arguments) {
  auto command = policy::tool_arg_command(arguments);
  if (!command) return false;
  auto parsed = sandbox::command_parse(*command);
  return parsed && !parsed->needs_network;
}

PolicyDecision decision_of(ToolOverride setting) {
  if (setting == ToolOverride::Deny) return PolicyDecision::Deny;
  return setting == ToolOverride::Allow ? PolicyDecision::Allow : PolicyDecision::NeedsApproval;
}

}  // namespace

Result<RunPolicy> RunPolicy::open(SharedServices services, const protocol::RunRequest& request,
                                  Workspace workspace) {
  auto settings = policy::policy_default_profile();
  if (const auto& permissions = request.permissions) {
    // Reads ask only at the manual level, and only if the user has not waived it; otherwise they
    // keep the default decision.
    if (permissions->approval_level == ApprovalLevel::Manual && !permissions->auto_approve_reads)
      settings.class_decisions[ToolClass::Read] = PolicyDecision::NeedsApproval;
    if (permissions->allow_network) settings.skip_command_network_check = true;
  }
  RunPolicy opened(std::move(services), request, std::move(workspace),
                   TRY(policy::PolicyEngine::open(std::move(settings))));
  // Grants live in the engine, so they can be added only once it is open.
  if (request.permissions) opened.seed_grants(*request.permissions);
  return opened;
}

RunPolicy::RunPolicy(SharedServices services, const protocol::RunRequest& request, Workspace workspace,
                     std::shared_ptr<policy::PolicyEngine> engine)
    : services_(std::move(services)),
      run_id_(request.run_id),
      workspace_(std::move(workspace)),
      permissions_(request.permissions),
      engine_(std::move(engine)) {}

// The engine's verdict comes first. At the automatic level it is softened at once; otherwise Allow
// and Deny are final, and a NeedsApproval can still become Allow through the request's permissions
// or an allowed browser site. Without a workspace, or in a read-only one, the permissions are left
// out.
PolicyDecision RunPolicy::check(const JudgedCall& given) const {
  using enum PolicyDecision;
  auto arguments = tool_args_normalize_path(given.tool_class, given.arguments, workspace_);
  // The call holds only views, so the normalized `arguments` must stay alive as long as it does.
  const JudgedCall call{given.tool_class, given.name, arguments};
  auto decision = engine_->evaluate(policy_call(call));

  // The request's permissions count only in a trusted project.
  auto permissions = workspace_ && !workspace_->read_only ? current_permissions() : std::nullopt;
  // The automatic level is the user's word that they need not be asked: what the policy would ask about runs
  // at once. What it would refuse, such as a critical command, is asked about instead, since at this level
  // the user, not the policy, has the last word, and the run need not fail on a call that they may want. A
  // write outside the workspace stays refused: no approval given in a project reaches beyond it.
  if (permissions && permissions->approval_level == ApprovalLevel::Auto) {
    if (decision != Deny) return Allow;
    return call.tool_class == ToolClass::WriteOutsideWorkspace ? Deny : NeedsApproval;
  }
  if (decision != NeedsApproval) return decision;
  if (permissions && allowed_by(*permissions, call)) return Allow;
  bool on_allowed_site =
      services_->tools->browsers.browser_call_on_allowed_site(call.name, arguments, run_id_);
  return on_allowed_site ? Allow : NeedsApproval;
}

// Normalizes the path as the check does, so that both judge the same one.
RiskLevel RunPolicy::risk(const JudgedCall& call) const {
  auto arguments = tool_args_normalize_path(call.tool_class, call.arguments, workspace_);
  return policy::policy_classify(engine_->policy(), call.tool_class, arguments);
}

// A tool with no server behind it goes through the check above. For a server's tool the order
// matters: a Deny from the engine beats everything, then the user's setting for this tool decides,
// and only without one do server trust or a stored grant count. A tool set to Ask thus asks even
// if a session grant exists.
PolicyDecision RunPolicy::check(const tools::Tool& tool, json::View arguments) const {
  using enum PolicyDecision;
  const auto* source = tool.mcp_source();
  if (source == nullptr) return check({tool.spec().tool_class, tool.name(), arguments});

  if (engine_->evaluate(policy_call({ToolClass::Mcp, tool.name(), arguments})) == Deny) return Deny;
  if (source->tool_override) return decision_of(*source->tool_override);
  return source->allowed_without_asking || engine_->find_grant(tool.name(), run_id_) ? Allow : NeedsApproval;
}

// Any approval of a readable command remembers it for the sandbox under the workspace root; only a
// session approval goes on to store grants. An approved write without AllowSession therefore
// leaves nothing behind.
void RunPolicy::record(const JudgedCall& call, ApprovalDecision decision) const {
  if (decision == ApprovalDecision::Deny) return;
  auto command =
      call.tool_class == ToolClass::Execute ? policy::tool_arg_command(call.arguments) : std::nullopt;
  if (command)
    services_->tools->approved_commands.remember(workspace_ ? workspace_->root.string() : "", *command);
  if (decision != ApprovalDecision::AllowSession) return;

  grant_for_session(call);
  // The grant for the whole tool does not reach a critical command, but the user has approved this one.
  if (call.tool_class == ToolClass::Execute)
    grant_exact_command(call.name, call.arguments, GrantScope::Session);
}

// The read-only project comes first because it explains the refusal whatever the tool is. A
// server's tool that the user did not set to Deny gets the engine's own wording, for which no
// arguments are passed.
std::string RunPolicy::block_message(const tools::Tool& tool) const {
  if (workspace_ && workspace_->read_only)
    return policy::blocked_text(tool.name(), policy::untrusted_project_reason);
  const auto* source = tool.mcp_source();
  if (source == nullptr) return tool.name() + " was blocked by the workspace policy.";
  if (source->tool_override == ToolOverride::Deny) {
    return fmt::format("{} was blocked: you set the tool {} of {} to never run.", tool.name(),
                       source->tool_name, source->server_name);
  }
  return engine_->block_message(policy_call({ToolClass::Mcp, tool.name(), {}}));
}

policy::PolicyCall RunPolicy::policy_call(const JudgedCall& call) const {
  return {call.tool_class, call.name, call.arguments, workspace_ ? &*workspace_ : nullptr, run_id_};
}

// Works on a copy, so the request's snapshot stays as it came and a later switch starts from it
// again. Switching to Manual also tightens two settings: a request with require_diff_approval
// false and session_allow_common_shell true comes out with true and false. A switch to another
// level changes only the level.
std::optional<protocol::PermissionSnapshot> RunPolicy::current_permissions() const {
  auto permissions = permissions_;
  auto level = services_->approval_levels.find(run_id_);
  if (!permissions || !level || level == permissions->approval_level) return permissions;

  permissions->approval_level = *level;
  if (level == ApprovalLevel::Manual) {
    permissions->require_diff_approval = true;
    permissions->session_allow_common_shell = false;
  }
  return permissions;
}

// Expects normalized arguments, as the check passes them. The bounds differ by class: network
// calls can pass at every risk below Critical, while writes need exactly Medium and commands
// exactly Elevated, so a write at Elevated still asks.
bool RunPolicy::allowed_by(const protocol::PermissionSnapshot& permissions, const JudgedCall& call) const {
  auto risk = policy::policy_classify(engine_->policy(), call.tool_class, call.arguments);
  switch (call.tool_class) {
    case ToolClass::Network:
      return permissions.allow_network && risk < RiskLevel::Critical;
    case ToolClass::Write:
      return risk == RiskLevel::Medium && !permissions.require_diff_approval;
    case ToolClass::Execute:
      // Without network permission, a command runs unasked only if it parses as staying offline.
      return risk == RiskLevel::Elevated && permissions.session_allow_common_shell &&
             (permissions.allow_network || stays_off_network(call.arguments));
    default:
      return false;
  }
}

// Turns the request's grants into engine grants. Each standing command is stored for both command
// tools, because a grant names one tool and its hash is made from that name too. Blank standing
// commands and blank paths store nothing.
void RunPolicy::seed_grants(const protocol::PermissionSnapshot& permissions) const {
  for (const auto& grant : permissions.standing_grants) {
    if (text::is_blank(grant.command)) continue;
    auto arguments = json::object({{"command", text::trim(grant.command)}});
    // The command's grant keeps the id that the interface gave it, so a repeated id stores it once.
    grant_exact_command("run_command", arguments, GrantScope::Always, grant.id);
    grant_exact_command("process_start", arguments, GrantScope::Always);
  }
  if (permissions.session_grants.execute) {
    for (auto tool : command_tools)
      grant_for_session({ToolClass::Execute, tool, json::object({{"command", ""}})});
  }
  for (const auto& path : permissions.session_grants.write_paths) {
    if (!text::is_blank(path))
      grant_for_session({ToolClass::Write, "write_file", json::object({{"path", path}})});
  }
}

// A grant that cannot be stored only means that the user is asked again.
void RunPolicy::grant_for_session(const JudgedCall& call) const {
  // Normalizing here makes the stored grant fit the arguments that a later check evaluates.
  auto arguments = tool_args_normalize_path(call.tool_class, call.arguments, workspace_);
  auto grant = [&](std::string_view name) {
    std::ignore = engine_->grant_add(policy_call({call.tool_class, name, arguments}), GrantScope::Session);
  };
  grant(call.name);
  if (call.tool_class != ToolClass::Write) return;
  // The call's own name was granted above: a call of write_file adds edit_file and apply_patch
  // here, not a second write_file.
  for (auto name : file_writing_tools)
    if (name != call.name) grant(name);
}

// Inserts a grant whose hash is made from this tool name and these arguments. An empty id leaves
// the Grant's own default in place.
void RunPolicy::grant_exact_command(std::string_view tool_name, json::View arguments, GrantScope scope,
                                    std::string_view id) const {
  policy::Grant grant{.tool_class = ToolClass::Execute,
                      .tool_name = std::string(tool_name),
                      .shape_hash = policy::policy_shape_hash(tool_name, arguments),
                      .scope = scope};
  if (!id.empty()) grant.id = id;
  std::ignore = engine_->grant_insert(grant);
}

// The tool's own Deny outranks the trust in its server; with any other setting, or none,
// allowed_without_asking decides.
std::optional<protocol::McpTrustDecision> server_trust(const tools::Tool& tool) {
  using enum protocol::McpTrustDecision;
  const auto* source = tool.mcp_source();
  if (source == nullptr) return std::nullopt;
  if (source->tool_override == ToolOverride::Deny) return Deny;
  return source->allowed_without_asking ? AllowTools : AskEach;
}

std::optional<std::string> tool_trust_label(const tools::Tool& tool) {
  const auto* source = tool.mcp_source();
  if (source == nullptr) return std::nullopt;

  // The source is known to exist here, so server_trust returns a value that can be dereferenced.
  auto decision = *server_trust(tool);
  std::string_view trust = decision == protocol::McpTrustDecision::AllowTools ? "trusted tools"
                           : decision == protocol::McpTrustDecision::Deny     ? "denied"
                                                                              : "ask each time";
  return fmt::format(
      "MCP tool call. Server: {}. Tool: {}. Transport: {}, {} config. Trust: {}.{} The server runs outside "
      "Zuvo's sandbox with the arguments shown.",
      source->server_name, source->tool_name, source->transport, source->scope, trust,
      source->tool_override == ToolOverride::Ask ? " This tool is set to always ask." : "");
}

protocol::ApprovalRequired approval_request(std::string call_id, std::string tool_name, json::Value arguments,
                                            std::string_view reason, policy::RiskLevel risk,
                                            std::optional<protocol::McpTrustDecision> trust) {
  // Built before tool_name is moved into the request below, since a moved-from string could no
  // longer be relied on for the text.
  auto justification = reason.empty() ? fmt::format("Allow {}?", tool_name) : std::string(reason);
  return {
      std::move(call_id), std::move(tool_name), std::move(arguments), std::move(justification), risk, trust};
}

}  // namespace zuvo::pipeline
