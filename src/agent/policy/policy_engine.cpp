/*
 * Judges a call and keeps the result: evaluate rates the risk, decide weighs it against the policy
 * and the grants, and record appends the outcome to the audit chain. Refusals are checked before
 * grants, so a stored approval cannot lift them. grant_add stores approvals under the shapes that
 * is_granted later looks up, and the two must stay in step. block_message works out the reason
 * afresh from the call, which is possible because the policy never changes. The grants and the
 * audit log each have their own mutex, while the constant policy is read without one.
 */
#include "agent/policy/policy_engine.h"

#include <algorithm>

#include "agent/policy/classify.h"
#include "agent/policy/shape.h"
#include "agent/policy/tool_arguments.h"
#include "base/glob.h"
#include "base/regex.h"
#include "base/text.h"
#include "project/sandbox/command_analysis.h"

namespace zuvo::policy {
namespace {

// A "command" argument counts only for the Execute class. In any other class it is plain data.
std::optional<std::string> command_of(const PolicyCall& call) {
  return call.tool_class == ToolClass::Execute ? tool_arg_command(call.arguments) : std::nullopt;
}

bool needs_trust(const PolicyCall& call) {
  return call.workspace && call.workspace->read_only && call.tool_class != ToolClass::Read;
}

// A pattern that does not compile is passed over.
bool policy_patterns_match(const std::vector<std::string>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [&](const std::string& pattern) {
    auto regex = Regex::compile(pattern);
    return regex && regex->matches(text);
  });
}

bool is_blocked_command(const WorkspacePolicy& policy, const PolicyCall& call) {
  auto command = command_of(call);
  return command && policy_patterns_match(policy.blocked_command_patterns, *command);
}

// The refusal of the tool server that the call's name points to.
Result<> check_named_server(const WorkspacePolicy& policy, const PolicyCall& call) {
  auto name = mcp_tool_name_split(call.tool_name);
  // A name that does not split points to no server and passes here. That is why is_refused also
  // tests the general switch itself.
  if (call.tool_class != ToolClass::Mcp || !name) return {};
  return mcp_policy_check_server(policy.mcp_policy, name->server_key, "");
}

// "a/.env/" and "a/.env/." name the same file as "a/.env".
std::string_view last_component(std::string_view path) {
  auto components = text::split(path, "/");
  std::erase_if(components, [](std::string_view component) { return component.empty() || component == "."; });
  // A path such as "/" or "." has no components left, so it is returned whole.
  return components.empty() ? path : components.back();
}

bool is_protected(const WorkspacePolicy& policy, std::string_view given_path) {
  auto path = text::replace_all(given_path, "\\", "/");
  return std::ranges::any_of(policy.protected_paths, [&](const std::string& pattern) {
    auto glob = Glob::compile(pattern);
    return glob && glob->matches(pattern.contains('/') ? std::string_view(path) : last_component(path));
  });
}

bool is_refused_write(const WorkspacePolicy& policy, const PolicyCall& call) {
  if (!writes_files(call.tool_class)) return false;
  if (auto path = tool_arg_path(call.arguments); path && is_protected(policy, *path)) return true;
  // This asks whether a limit is set, not whether it is above zero, so a limit of 0 admits only
  // empty content. Missing content counts as zero bytes.
  return policy.max_write_bytes &&
         call.arguments["content"].text().value_or("").size() > *policy.max_write_bytes;
}

// What no grant can allow.
bool is_refused(const WorkspacePolicy& policy, const PolicyCall& call) {
  bool servers_off = call.tool_class == ToolClass::Mcp && !policy.mcp_policy.enabled;
  return needs_trust(call) || servers_off || !check_named_server(policy, call) ||
         text::is_one_of(call.tool_name, policy.denied_tools) || is_refused_write(policy, call) ||
         is_blocked_command(policy, call);
}

// Whether a call of a class that is allowed needs a grant all the same.
bool needs_grant(const WorkspacePolicy& policy, const PolicyCall& call) {
  if (policy.grant_check_classes.contains(call.tool_class)) return true;
  auto command = command_of(call);
  if (!command || policy.skip_command_network_check) return false;
  auto parsed = sandbox::command_parse(*command);
  return parsed && parsed->needs_network;
}

}  // namespace

Result<std::shared_ptr<PolicyEngine>> PolicyEngine::open(WorkspacePolicy policy) {
  auto grants = GrantStore::open();
  if (!grants) return fail("failed to open grant store: {}", grants.error().detail);
  auto audit = AuditLog::open();
  if (!audit) return fail("failed to open audit log: {}", audit.error().detail);
  return std::make_shared<PolicyEngine>(std::move(policy), *std::move(grants), *std::move(audit));
}

PolicyDecision PolicyEngine::evaluate(const PolicyCall& call) {
  // The risk is rated once and passed on, so the log shows the rating the decision rested on.
  RiskLevel risk = policy_classify(policy_, call.tool_class, call.arguments);
  PolicyDecision decision = decide(call, risk);
  record(call, risk, decision);
  return decision;
}

PolicyDecision PolicyEngine::decide(const PolicyCall& call, RiskLevel risk) {
  using enum PolicyDecision;
  auto entry = policy_.class_decisions.find(call.tool_class);
  PolicyDecision of_class = entry == policy_.class_decisions.end() ? NeedsApproval : entry->second;

  // This line must stay ahead of the grant lookup: with an exact grant for "sudo x" stored, the
  // call is still denied here.
  if (risk == RiskLevel::Forbidden || of_class == Deny || is_refused(policy_, call)) return Deny;
  // An allowed class returns before the grants are consulted unless needs_grant asks for one.
  if (of_class == Allow && !needs_grant(policy_, call)) return Allow;
  return is_granted(call, risk) ? Allow : NeedsApproval;
}

bool PolicyEngine::is_granted(const PolicyCall& call, RiskLevel risk) {
  // The exact shape comes first because it is the only one that can allow a critical command. A
  // grant for "git push --force" matches here, while one for the whole tool is not consulted for
  // it.
  if (has_grant(call.tool_name, policy_shape_hash(call.tool_name, call.arguments), call.run_id)) return true;
  // Allowing commands in general never extends to a critical one.
  if (call.tool_class == ToolClass::Execute && risk == RiskLevel::Critical) return false;
  // Read and Network have no generalised shape, so only an exact grant helps them.
  auto shape = generalised_shape(call.tool_class, call.tool_name, call.arguments);
  return shape && has_grant(call.tool_name, *shape, call.run_id);
}

bool PolicyEngine::has_grant(std::string_view tool_name, std::string_view shape,
                             std::optional<std::string_view> run_id) {
  std::lock_guard lock(grants_mutex_);
  auto grant = grants_.find(tool_name, shape, run_id);
  // The lookup can fail or find nothing. Both count as no grant, so trouble in the store leads to
  // NeedsApproval and never to Allow.
  return grant && grant->has_value();
}

void PolicyEngine::record(const PolicyCall& call, RiskLevel risk, PolicyDecision decision) {
  AuditEvent event{
      .event_type = "policy_decision",
      .payload = json::object({{"toolClass", call.tool_class},
                               {"toolName", call.tool_name},
                               {"risk", risk},
                               {"decision", decision}}),
  };
  if (decision == PolicyDecision::Deny) event.severity = "warning";
  if (call.run_id) event.run_id = *call.run_id;
  // The event is built before the lock is taken, which leaves only the append inside it. Appends
  // must go one at a time, since each link holds the hash of the one before.
  std::lock_guard lock(audit_mutex_);
  std::ignore = audit_.append(event);
}

std::string blocked_text(std::string_view tool_name, std::string_view reason) {
  return fmt::format("{} was blocked: {}.", tool_name, reason);
}

// The first matching reason wins. Under the default profile "sudo make" is both rated Forbidden
// and matched by a blocked pattern, and it is reported as forbidden.
std::string PolicyEngine::block_message(const PolicyCall& call) const {
  auto blocked = [&](std::string_view reason) { return blocked_text(call.tool_name, reason); };
  auto command = command_of(call);

  if (needs_trust(call)) return blocked(untrusted_project_reason);
  if (policy_classify(policy_, call.tool_class, call.arguments) == RiskLevel::Forbidden) {
    if (!command) return blocked("this action is forbidden by workspace policy");
    return blocked(
        fmt::format("`{}` is forbidden by workspace policy "
                    "(destructive system path, privilege escalation, or disallowed shell syntax)",
                    *command));
  }
  if (command && is_blocked_command(policy_, call)) {
    return blocked(fmt::format("`{}` matches a blocked command pattern in workspace policy", *command));
  }
  if (text::is_one_of(call.tool_name, policy_.denied_tools)) {
    return fmt::format("{} is on the workspace policy deny list.", call.tool_name);
  }
  if (auto server = check_named_server(policy_, call); !server) return blocked(server.error().message);
  // Reached by refusals without a text of their own, such as a protected path, too large a write
  // or a class set to Deny.
  return fmt::format("{} was blocked by the workspace policy.", call.tool_name);
}

Result<> PolicyEngine::grant_add(const PolicyCall& call, GrantScope scope) {
  if (auto limit = policy_.max_grant_scope.find(call.tool_class); limit != policy_.max_grant_scope.end()) {
    // The smaller scope wins because GrantScope is declared in rising order: Always under a limit
    // of Session becomes Session. A class without a limit keeps the scope asked for.
    scope = std::min(scope, limit->second);
  }
  // Tested after the cap, so an approval reduced to Session is also generalised and freed from its
  // run.
  bool for_session = scope == GrantScope::Session;
  auto shape =
      for_session ? generalised_shape(call.tool_class, call.tool_name, call.arguments) : std::nullopt;
  // A session grant for a class without a generalised shape falls back to the exact hash.
  return grant_insert({
      .tool_class = call.tool_class,
      .tool_name = std::string(call.tool_name),
      .shape_hash = shape ? *shape : policy_shape_hash(call.tool_name, call.arguments),
      .scope = scope,
      .run_id = for_session ? std::nullopt : std::optional<std::string>(call.run_id),
  });
}

Result<> PolicyEngine::grant_insert(const Grant& grant) {
  std::lock_guard lock(grants_mutex_);
  return grants_.insert(grant);
}

bool PolicyEngine::find_grant(std::string_view tool_name, std::optional<std::string_view> run_id) {
  // Only a grant for the whole tool counts here; one for a path or an exact call is not found.
  return has_grant(tool_name, wildcard_shape, run_id);
}

Result<std::vector<AuditLink>> PolicyEngine::audit_chain() {
  std::lock_guard lock(audit_mutex_);
  return audit_.chain();
}

}  // namespace zuvo::policy
