// The helpers that are at work in all runs, so that the user can stop one. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/task/cancel.h"

namespace zuvo::builtin {

class HelperRegistry {
 public:
  void add(const std::string& run_id, const std::string& helper_id, const Cancel& token) {
    std::lock_guard lock(mutex_);
    tokens_.insert_or_assign({run_id, helper_id}, token);
  }

  void remove(const std::string& run_id, const std::string& helper_id) {
    std::lock_guard lock(mutex_);
    tokens_.erase({run_id, helper_id});
  }

  bool cancel(const std::string& run_id, const std::string& helper_id) {
    std::unique_lock lock(mutex_);
    auto found = tokens_.find({run_id, helper_id});
    if (found == tokens_.end()) return false;
    Cancel token = found->second;
    lock.unlock();
    token.cancel();
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Cancel> tokens_;
};

}  // namespace zuvo::builtin
