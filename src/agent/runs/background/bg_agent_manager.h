// Owns the agents that work by themselves: their records, their queue and a thread for each one that runs.
// Safe to call from any thread. What it is given must outlive it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "agent/runs/background/bg_agent_error.h"
#include "agent/runs/background/bg_agent_host.h"
#include "agent/runs/background/bg_notices.h"
#include "agent/runs/run_manager.h"
#include "base/task/task_group.h"
#include "project/sandbox/trusted_roots.h"

namespace zuvo::runs {

class BgAgentManager {
 public:
  using Record = protocol::BgAgentRecord;
  template <class T = void>
  using Answer = Result<T, BgAgentError>;

  BgAgentManager(RunManager& runs, RunEventSink& sink, BgAgentStore& store,
                 const sandbox::TrustedRoots& trusted_roots)
      : runs_(runs), sink_(sink), store_(store), trusted_roots_(trusted_roots) {}

  // Loads the stored agents at start-up. Those that were active become interrupted.
  Result<> restore();
  // Ends every run and waits for it. The next start finds these agents interrupted.
  void shut_down();

  Answer<> submit(Record record, protocol::RunRequest request);
  Answer<> stop(const std::string& agent_id);
  Answer<> forget(const std::string& agent_id);
  // Kept between 1 and 8. Lowering it stops nobody.
  void set_max_parallel(std::size_t count);

  std::optional<Record> get(const std::string& agent_id) const;
  // Oldest first.
  std::vector<Record> list(const std::optional<Path>& project_root = std::nullopt) const;
  bool any_active() const;

  BgNotices& notices() { return notices_; }

 private:
  struct Job {
    std::string agent_id;
    protocol::RunRequest request;
  };
  struct Change {
    Record record;
    bool state_changed = false;
    bool anything_changed = false;
  };

  Answer<> reserve_place(const Record& record);
  void dispatch_queued();
  void work(const Job& job, const Cancel& cancel);
  RunResult run(const Job& job, const Cancel& cancel);
  void follow(const std::string& agent_id, const protocol::AgentEvent& event, Instant& announced_at);
  void end(const std::string& agent_id, const std::function<void(Record&)>& mark);
  std::optional<Change> update(const std::string& agent_id, const std::function<void(Record&)>& change);
  // save() stores the record and shows it; keep() only stores it.
  void save(const Record& record);
  void keep(const Record& record);

  RunManager& runs_;
  RunEventSink& sink_;
  BgAgentStore& store_;
  const sandbox::TrustedRoots& trusted_roots_;
  BgNotices notices_;

  mutable std::mutex mutex_;  // never held across a call of the store, the sink or a run
  std::map<std::string, Record> records_;
  std::map<std::string, std::string> being_admitted_;  // agent id to parent run id, until the first save
  std::deque<Job> queue_;
  std::map<std::string, Cancel> running_;
  std::size_t max_parallel_ = 5;
  TaskGroup workers_;
};

}  // namespace zuvo::runs
