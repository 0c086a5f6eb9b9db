// How risky a tool call is. A pure function of the call, for any thread.
#pragma once

#include "agent/policy/workspace_policy.h"

namespace zuvo::policy {

RiskLevel policy_classify(const WorkspacePolicy& policy, ToolClass tool_class, json::View arguments);

}  // namespace zuvo::policy
