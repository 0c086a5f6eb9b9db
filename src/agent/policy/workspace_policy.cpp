/*
 * Builds the two ready-made policies, the second by copying the first and overriding some of its
 * settings.
 */
#include "agent/policy/workspace_policy.h"

namespace zuvo::policy {

using enum PolicyDecision;
using enum ToolClass;

WorkspacePolicy policy_permissive_profile() {
  return {
      .name = "Permissive",
      .class_decisions = {{Read, Allow},
                          {Write, Allow},
                          {Execute, NeedsApproval},
                          {Network, NeedsApproval},
                          {Mcp, NeedsApproval},
                          {WriteOutsideWorkspace, Deny}},
      .grant_check_classes = {Execute, Network},
      .max_grant_scope = {{Execute, GrantScope::Session}, {Network, GrantScope::Session}},
      .max_write_bytes = 50 * 1024 * 1024,
  };
}

WorkspacePolicy policy_default_profile() {
  auto policy = policy_permissive_profile();
  policy.name = "Standard";
  policy.class_decisions[Write] = NeedsApproval;
  // The assignment replaces the whole set, so Execute and Network have to be named again. The
  // grant scopes and the write limit carry over unchanged.
  policy.grant_check_classes = {Write, Execute, Network, Mcp};
  // The first pattern has no slash and so applies to file names in any folder.
  policy.protected_paths = {".env*", "**/*.pem", "~/.ssh/**"};
  policy.blocked_command_patterns = {R"(\bsudo\b)"};
  return policy;
}

}  // namespace zuvo::policy
