// Answers what Codex asks during a turn. Before it runs a command or applies a patch that its own sandbox
// would not allow, it asks for approval, which takes the road of any tool call: hooks, the policy, the user.
#pragma once

#include "agent/engines/codex/client.h"
#include "agent/engines/codex/notification_mapper.h"
#include "agent/pipeline/run_policy.h"
#include "agent/policy/tool_class.h"

namespace zuvo::codex {

// Whether Codex may change the project without asking.
bool workspace_is_writable(const runs::RunContext& run);

// Whether Codex got its answer. None is sent when the run is cancelled while the user is asked.
enum class Answer : bool { Withheld, Sent };

class ServerRequests {
 public:
  ServerRequests(const runs::RunContext& run, pipeline::PendingApprovals& approvals,
                 pipeline::RunPolicy policy)
      : run_(run), approvals_(approvals), policy_(std::move(policy)) {}

  Result<Answer> answer(CodexClient& client, const ServerMessage& request,
                        const NotificationMapper& items) const;

 private:
  // Nothing when the run was cancelled while the user was asked.
  std::optional<pipeline::ApprovalDecision> decide(policy::ToolClass tool_class, json::View params,
                                                   const NotificationMapper& items) const;

  const runs::RunContext& run_;
  pipeline::PendingApprovals& approvals_;
  const pipeline::RunPolicy policy_;
};

}  // namespace zuvo::codex
