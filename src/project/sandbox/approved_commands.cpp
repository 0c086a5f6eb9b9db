/*
 * Keeps approvals in a list behind a mutex, where both public calls drop the expired ones before
 * doing their own work.
 */
#include "project/sandbox/approved_commands.h"

namespace zuvo::sandbox {
namespace {

constexpr auto approval_lifetime = 300s;

}  // namespace

void ApprovedCommands::remember(std::string workspace, std::string command, Instant now) {
  std::lock_guard lock(mutex_);
  drop_expired(now);
  approvals_.push_back({std::move(workspace), std::move(command), now});
}

bool ApprovedCommands::take(std::string_view workspace, std::string_view command, Instant now) {
  std::lock_guard lock(mutex_);
  drop_expired(now);
  // Approving the same line twice leaves two entries, and each call uses up one.
  auto found = std::ranges::find_if(approvals_, [&](const Approval& approval) {
    return approval.workspace == workspace && approval.command == command;
  });
  if (found == approvals_.end()) return false;
  approvals_.erase(found);
  return true;
}

void ApprovedCommands::drop_expired(Instant now) {
  // The caller must already hold `mutex_`. An approval aged exactly 300 seconds is gone.
  std::erase_if(approvals_,
                [&](const Approval& approval) { return now - approval.recorded_at >= approval_lifetime; });
}

}  // namespace zuvo::sandbox
