// Command lines that the user has just approved. Each approval lets that exact line through once, without
// analysis, for five minutes. One list serves the whole application, from any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"

namespace zuvo::sandbox {

class ApprovedCommands {
 public:
  // `workspace` is the root as text, or empty for a call without one.
  void remember(std::string workspace, std::string command, Instant now = Clock::now());

  // Uses up one approval. False when there is none.
  bool take(std::string_view workspace, std::string_view command, Instant now = Clock::now());

 private:
  struct Approval {
    std::string workspace;
    std::string command;
    Instant recorded_at;
  };

  void drop_expired(Instant now);

  std::mutex mutex_;
  std::vector<Approval> approvals_;
};

}  // namespace zuvo::sandbox
