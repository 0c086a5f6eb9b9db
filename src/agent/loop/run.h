// The two ways to run an agent on a prompt. Either ends soon after the agent's token does.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "agent/loop/agent.h"
#include "agent/loop/run_scope.h"
#include "base/task/channel.h"

namespace zuvo::loop {

// Runs on the calling thread. The events, the final one included, go to the agent's observers.
EngineResult<AgentOutput> agent_run(Agent& agent, std::string_view prompt);

// Runs on the calling thread and hands `read` what a reader of agent_run_stream() gets, the final event
// included, while the agent's observers get what they get from either. For a reader that looks at the
// agent between two events.
EngineResult<AgentOutput> agent_run_read(Agent& agent, std::string_view prompt, const EventReader& read);

// A run on a thread of its own. Destroying the stream cancels the run and waits for it.
class EngineEventStream {
 public:
  EngineEventStream(std::shared_ptr<Agent> agent, std::string prompt);
  ~EngineEventStream() { events_.close(); }

  // The last event is Complete or Error. Gives nothing after that, and nothing once `cancel` has ended, even
  // if events are waiting. A reader that falls far behind holds the run back.
  std::optional<EngineEvent> next(const Cancel& cancel);

 private:
  Channel<EngineEvent> events_;
  TaskGroup task_;
};

std::unique_ptr<EngineEventStream> agent_run_stream(std::shared_ptr<Agent> agent, std::string prompt);

}  // namespace zuvo::loop
