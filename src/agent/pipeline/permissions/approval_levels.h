// The approval levels that the user has switched to while runs were under way. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "protocol/permissions.h"

namespace zuvo::pipeline {

class ApprovalLevels {
 public:
  void set(const std::string& run_id, protocol::ApprovalLevel level) {
    std::lock_guard lock(mutex_);
    levels_[run_id] = level;
  }

  // For when the run has ended.
  void clear(const std::string& run_id) {
    std::lock_guard lock(mutex_);
    levels_.erase(run_id);
  }

  std::optional<protocol::ApprovalLevel> find(const std::string& run_id) const {
    std::lock_guard lock(mutex_);
    auto found = levels_.find(run_id);
    return found != levels_.end() ? std::optional(found->second) : std::nullopt;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, protocol::ApprovalLevel> levels_;
};

}  // namespace zuvo::pipeline
