// What all runs share, whatever their engine. The host owns one and fills it in before the first run; from
// then on any thread may use it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/mcp/manager.h"
#include "agent/pipeline/budget/result_budget.h"
#include "agent/pipeline/permissions/approval_levels.h"
#include "agent/pipeline/permissions/pending_approvals.h"
#include "agent/pipeline/questions/pending_questions.h"
#include "agent/pipeline/workspace.h"
#include "agent/tools/core_tools.h"
#include "base/task/task_group.h"
#include "model/auth.h"
#include "net/http_client.h"
#include "project/instructions/hooks/hook_selection.h"
#include "project/sandbox/trusted_roots.h"
#include "protocol/run_request.h"

namespace zuvo::tools {
class AgentProcessHost;
}

namespace zuvo::pipeline {

struct ConfiguredServer {
  mcp::McpResolvedConfig server;
  mcp::McpTrustState trust;
};

struct RunServices {
  Workspace workspace_of(const protocol::RunRequest& request) const;

  std::shared_ptr<tools::ToolServices> tools = std::make_shared<tools::ToolServices>();
  std::shared_ptr<sandbox::TrustedRoots> trusted_roots = std::make_shared<sandbox::TrustedRoots>();
  model::TokenSource access_token;
  net::HttpClient http;                    // to the model proxy, so that runs share connections
  Path spill_root = default_spill_root();  // see spill_root_prepare

  // Runs go without what is left empty here.
  std::shared_ptr<tools::AgentProcessHost> process_host;
  std::shared_ptr<mcp::McpManager> tool_servers;
  std::function<std::vector<ConfiguredServer>(const Workspace&)> configured_servers;  // with their secrets
  instructions::HookApprovals hook_approvals;

  // Through these the user's commands reach a run.
  PendingApprovals approvals;
  PendingQuestions questions;
  ApprovalLevels approval_levels;

  // Tools work on these threads, so that a run can go on without one that is stuck in a system call.
  TaskGroup tool_workers;
};

using SharedServices = std::shared_ptr<RunServices>;

}  // namespace zuvo::pipeline
