// The agent's long-lived processes. Beyond running them, it reports each one's start, end and closing, and
// knows how many still run. Safe to call from any thread.
#pragma once

#include <atomic>

#include "agent/tools/processes/process_host.h"
#include "protocol/terminal_lifecycle.h"

namespace zuvo::host {

class ProcessHost final : public tools::PtyProcessHost {
 public:
  using Report = std::function<void(const protocol::TerminalLifecycle&)>;

  ProcessHost(std::shared_ptr<terminal::PtyManager> terminals, Report report);

  tools::Hosted<tools::ProcessRecord> start(const tools::ProcessScope& scope,
                                            const tools::ProcessStartRequest& request) override;
  tools::Hosted<> close(const tools::ProcessScope& scope, std::string_view id) override;

  std::size_t live_count() const { return live_count_; }

  // Ends every terminal, the user's too, and returns when all ends have been reported.
  void shut_down();

 private:
  void report_end(const std::shared_ptr<terminal::PtySession>& session, protocol::TerminalLifecycle notice);

  std::shared_ptr<terminal::PtyManager> terminals_;
  Report report_;
  std::atomic<std::size_t> live_count_ = 0;
  std::atomic<bool> shutting_down_ = false;
  TaskGroup watchers_;
};

}  // namespace zuvo::host
