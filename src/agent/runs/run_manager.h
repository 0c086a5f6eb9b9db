// Admits runs, one at a time for each conversation, and carries each from its start to its end. Safe to call
// from any thread, once the engines are registered.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "agent/runs/engine_adapter.h"
#include "agent/runs/supervised_run.h"

namespace zuvo::runs {

class RunManager {
 public:
  template <class T = void>
  using Answer = Result<T, protocol::AgentError>;

  // The default adapter serves every engine that has none of its own.
  RunManager(pipeline::SharedServices services, std::shared_ptr<EngineAdapter> default_adapter,
             StopTimes stop_times = {});

  void register_adapter(protocol::EngineId engine, std::shared_ptr<EngineAdapter> adapter);
  const std::shared_ptr<EngineAdapter>& adapter_for(protocol::EngineId engine) const;

  // Returns when the run has ended; another thread must read the events meanwhile. A failure, also a cancel,
  // is not sent as an event: the caller reports it. The run also ends with `parent`.
  RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events, const Cancel& parent);

  // Frees the conversation at once, while the run is still stopping.
  Answer<> cancel(const std::string& conversation_id);

  // The same for one run only: a later run of the conversation goes on. Its browser session is not told.
  void cancel_run(const std::string& conversation_id, const std::string& run_id);

  Answer<> set_approval_level(const std::string& conversation_id, protocol::ApprovalLevel level);

  // Keeps runs out of the conversation until `release` is called with the id. `cancel` ends the token.
  Answer<std::string> reserve_for_compaction(const std::string& conversation_id, const Cancel& token = {});
  // Does nothing if the conversation has since been taken by someone else.
  void release(const std::string& conversation_id, const std::string& id);

 private:
  struct ActiveRun {
    std::string run_id;
    Cancel cancel;
  };

  bool admit(const std::string& conversation_id, ActiveRun run);

  const pipeline::SharedServices services_;
  const std::shared_ptr<EngineAdapter> default_adapter_;
  const StopTimes stop_times_;
  std::map<protocol::EngineId, std::shared_ptr<EngineAdapter>> adapters_;
  std::mutex mutex_;
  std::map<std::string, ActiveRun> active_;
  TaskGroup attempts_;
};

}  // namespace zuvo::runs
