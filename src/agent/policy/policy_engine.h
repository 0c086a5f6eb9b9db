// Decides for each tool call of one run whether it may run, must wait for the user, or is refused; remembers
// the user's approvals; and records every decision. Any number of threads may use it at once.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "agent/policy/audit_log.h"
#include "agent/policy/grant_store.h"
#include "agent/policy/workspace_policy.h"
#include "project/sandbox/path_guard.h"

namespace zuvo::policy {

// A tool call as the policy sees it. It owns nothing.
struct PolicyCall {
  ToolClass tool_class{};
  std::string_view tool_name;
  json::View arguments;
  const sandbox::PathGuard* workspace = nullptr;  // a read-only one admits nothing but reading
  std::optional<std::string_view> run_id;
};

// Why a call that would change something in an untrusted project is refused.
inline constexpr std::string_view untrusted_project_reason =
    "this project is not trusted, so Zuvo can only read it. "
    "Trust the project in the app to allow writes and commands";

// A refusal of the tool for that reason, worded for the model.
std::string blocked_text(std::string_view tool_name, std::string_view reason);

class PolicyEngine {
 public:
  // With no grants and an empty audit chain.
  static Result<std::shared_ptr<PolicyEngine>> open(WorkspacePolicy policy);

  PolicyEngine(WorkspacePolicy policy, GrantStore grants, AuditLog audit)
      : policy_(std::move(policy)), grants_(std::move(grants)), audit_(std::move(audit)) {}

  const WorkspacePolicy& policy() const { return policy_; }

  // Never fails: trouble with the grants can only lead to a question, and trouble with the audit log is
  // dropped.
  PolicyDecision evaluate(const PolicyCall& call);

  // Why a call was denied, worded for the model.
  std::string block_message(const PolicyCall& call) const;

  // Remembers an approval, for no longer than the policy lets its class be remembered. One for the session
  // covers the call's generalised shape, any other the exact call.
  Result<> grant_add(const PolicyCall& call, GrantScope scope);

  // Stores a grant just as it is given.
  Result<> grant_insert(const Grant& grant);

  // Whether the tool as a whole has been allowed.
  bool find_grant(std::string_view tool_name, std::optional<std::string_view> run_id);

  Result<std::vector<AuditLink>> audit_chain();

 private:
  PolicyDecision decide(const PolicyCall& call, RiskLevel risk);
  bool is_granted(const PolicyCall& call, RiskLevel risk);
  bool has_grant(std::string_view tool_name, std::string_view shape, std::optional<std::string_view> run_id);
  void record(const PolicyCall& call, RiskLevel risk, PolicyDecision decision);

  const WorkspacePolicy policy_;
  std::mutex grants_mutex_;  // never held together with the other
  GrantStore grants_;
  std::mutex audit_mutex_;
  AuditLog audit_;
};

}  // namespace zuvo::policy
