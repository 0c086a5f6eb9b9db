// What background agents need of the host. Every call may come from any thread.
#pragma once

#include <string>
#include <vector>

#include "protocol/bg_agent.h"
#include "protocol/events.h"

namespace zuvo::runs {

enum class BgAgentNoticeKind { Finished, NeedsYou, LimitReached };

class RunEventSink {
 public:
  virtual ~RunEventSink() = default;

  virtual void open_run(const std::string& run_id, const std::string& conversation_id) = 0;
  virtual void publish(const std::string& run_id, const protocol::AgentEvent& event) = 0;
  virtual void finish_run(const std::string& run_id) = 0;

  // An agent is always announced before its run is opened.
  virtual void bg_agent_changed(const protocol::BgAgentRecord& record) = 0;
  // Raises a desktop notification.
  virtual void forward(BgAgentNoticeKind kind, const protocol::BgAgentRecord& record) = 0;
};

class BgAgentStore {
 public:
  virtual ~BgAgentStore() = default;

  virtual Result<> save(const protocol::BgAgentRecord& record) = 0;
  virtual Result<std::vector<protocol::BgAgentRecord>> load_all() = 0;
  virtual Result<> remove(const std::string& agent_id) = 0;
};

}  // namespace zuvo::runs
