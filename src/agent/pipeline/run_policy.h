// Whether a call of one run may go ahead, must be approved, or is refused. It weighs the workspace policy,
// the request's permissions, the trust in the project and the level that the user has switched to since.
// Any thread may ask.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "agent/pipeline/run_services.h"
#include "agent/policy/policy_engine.h"
#include "agent/tools/tool.h"

namespace zuvo::pipeline {

// A call of the application's own tools, or of an external engine's. It owns nothing.
struct JudgedCall {
  policy::ToolClass tool_class;
  std::string_view name;
  json::View arguments;
};

class RunPolicy {
 public:
  // With the grants that came with the request.
  static Result<RunPolicy> open(SharedServices services, const protocol::RunRequest& request,
                                Workspace workspace);

  policy::PolicyDecision check(const JudgedCall& call) const;
  // Also knows the user's settings for the tools of a tool server.
  policy::PolicyDecision check(const tools::Tool& tool, json::View arguments) const;

  // The risk that the policy weighs for the call.
  policy::RiskLevel risk(const JudgedCall& call) const;

  // Acts on the user's answer: lets an approved command through the sandbox once, and stores a grant.
  void record(const JudgedCall& call, ApprovalDecision decision) const;

  // Why a call was denied, worded for the model.
  std::string block_message(const tools::Tool& tool) const;

  std::uint32_t max_runtime_seconds() const { return engine_->policy().max_runtime_seconds; }

 private:
  RunPolicy(SharedServices services, const protocol::RunRequest& request, Workspace workspace,
            std::shared_ptr<policy::PolicyEngine> engine);

  policy::PolicyCall policy_call(const JudgedCall& call) const;
  std::optional<protocol::PermissionSnapshot> current_permissions() const;
  bool allowed_by(const protocol::PermissionSnapshot& permissions, const JudgedCall& call) const;
  void seed_grants(const protocol::PermissionSnapshot& permissions) const;
  void grant_for_session(const JudgedCall& call) const;
  void grant_exact_command(std::string_view tool_name, json::View arguments, policy::GrantScope scope,
                           std::string_view id = {}) const;

  SharedServices services_;
  std::string run_id_;
  Workspace workspace_;
  std::optional<protocol::PermissionSnapshot> permissions_;
  std::shared_ptr<policy::PolicyEngine> engine_;
};

// What an approval card says about a tool-server tool: which server and tool ask, and how far the server is
// trusted. Nothing for any other tool.
std::optional<std::string> tool_trust_label(const tools::Tool& tool);
// How far the user trusts the server of a tool-server tool; nothing for any other tool.
std::optional<protocol::McpTrustDecision> server_trust(const tools::Tool& tool);

// The request that puts a call before the user, for every engine. Without a reason of its own, the card asks
// "Allow <tool>?".
protocol::ApprovalRequired approval_request(std::string call_id, std::string tool_name, json::Value arguments,
                                            std::string_view reason, policy::RiskLevel risk,
                                            std::optional<protocol::McpTrustDecision> trust = std::nullopt);

}  // namespace zuvo::pipeline
