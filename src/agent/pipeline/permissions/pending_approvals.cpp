/*
 * Holds the thread of a tool call until the user has decided. ask enters a slot under the run and
 * call ids, sends the card and waits on the slot; resolve, called from another thread, takes the
 * slot out and sends the decision into it. mutex_ guards the map and is not held during the wait,
 * or resolve could not get in.
 */
#include "agent/pipeline/permissions/pending_approvals.h"

namespace zuvo::pipeline {

ApprovalDecision approval_decision(bool approved, std::optional<std::string_view> scope) {
  // A refusal in either argument wins. A missing or unknown scope gives the narrower grant,
  // AllowOnce.
  if (!approved || scope == "denied") return ApprovalDecision::Deny;
  return scope == "allow_session" ? ApprovalDecision::AllowSession : ApprovalDecision::AllowOnce;
}

ApprovalDecision PendingApprovals::ask(const std::string& run_id, protocol::ApprovalRequired card,
                                       const EventSink& events, const Cancel& cancel, Duration patience) {
  const Key key(run_id, card.tool_call_id);
  const Slot slot = std::make_shared<OneShot<ApprovalDecision>>();
  {
    // Register before announcing: the answer can arrive before send() returns.
    std::lock_guard lock(mutex_);
    // A second ask for the same call takes the place over; closing the old slot ends the earlier
    // wait.
    if (auto replaced = std::exchange(waiting_[key], slot)) replaced->close();
  }
  events.send(std::move(card));
  auto decision = slot->receive(cancel.with_timeout(patience));

  std::lock_guard lock(mutex_);
  // Only the own slot is removed, since a newer ask may have put its slot under this key.
  if (auto own = waiting_.find(key); own != waiting_.end() && own->second == slot) waiting_.erase(own);
  // A cancel wins even over an approval that has already arrived.
  return cancel.cancelled() ? ApprovalDecision::Deny : decision.value_or(ApprovalDecision::Deny);
}

bool PendingApprovals::resolve(const std::string& run_id, const std::string& tool_call_id,
                               ApprovalDecision decision) {
  std::lock_guard lock(mutex_);
  // Taking the entry out means that a second answer to the same card finds nothing and gets false.
  auto entry = waiting_.extract({run_id, tool_call_id});
  return entry && entry.mapped()->send(decision);
}

}  // namespace zuvo::pipeline
