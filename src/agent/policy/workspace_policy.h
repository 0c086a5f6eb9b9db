// The settings by which a run's tool calls are judged. A plain value that no run changes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "agent/policy/mcp_policy.h"
#include "agent/policy/tool_class.h"

namespace zuvo::policy {

struct WorkspacePolicy {
  std::string name;
  std::map<ToolClass, PolicyDecision> class_decisions;  // a class without an entry needs approval
  std::set<ToolClass> grant_check_classes;              // need a grant even when their decision is Allow
  std::map<ToolClass, GrantScope> max_grant_scope;
  std::vector<std::string> denied_tools;
  std::vector<std::string> protected_paths;  // globs that no write may touch
  std::optional<uint64_t> max_write_bytes;
  bool allow_outside_writes = false;
  std::vector<std::string> blocked_command_patterns;  // regular expressions
  uint32_t max_runtime_seconds = 600;                 // of one tool call
  bool skip_command_network_check = true;             // else a command that uses the network needs a grant
  McpWorkspacePolicy mcp_policy;
};

// "Standard", from which every run starts.
WorkspacePolicy policy_default_profile();

// "Permissive", the base that "Standard" tightens.
WorkspacePolicy policy_permissive_profile();

}  // namespace zuvo::policy
