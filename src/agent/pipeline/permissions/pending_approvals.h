// The tool calls of all runs that wait for the user's approval. Safe to call from any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/user_wait.h"
#include "base/task/one_shot.h"
#include "base/time.h"

namespace zuvo::pipeline {

enum class ApprovalDecision { Deny, AllowOnce, AllowSession };

// From the two arguments with which the interface answers.
ApprovalDecision approval_decision(bool approved, std::optional<std::string_view> scope);

class PendingApprovals {
 public:
  // Shows the card and waits. A cancel and a time-out both count as a refusal.
  ApprovalDecision ask(const std::string& run_id, protocol::ApprovalRequired card, const EventSink& events,
                       const Cancel& cancel, Duration patience = longest_user_wait);

  // False when no such call is waiting.
  bool resolve(const std::string& run_id, const std::string& tool_call_id, ApprovalDecision decision);

 private:
  using Key = std::pair<std::string, std::string>;
  using Slot = std::shared_ptr<const OneShot<ApprovalDecision>>;

  std::mutex mutex_;
  std::map<Key, Slot> waiting_;
};

}  // namespace zuvo::pipeline
