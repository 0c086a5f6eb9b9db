// What every step of one run works with.
#pragma once

#include <functional>

#include "agent/loop/agent.h"

namespace zuvo::loop {

// Gets every event that the run reports to whoever reads its events, in order, on the run's thread. It may
// wait, which holds the run back.
using EventReader = std::function<void(EngineEvent)>;

struct RunScope {
  // For the reader of the run's events alone.
  void send(EngineEvent event) const {
    if (read) read(std::move(event));
  }

  // For that reader and then for the agent's observers.
  void deliver(const EngineEvent& event) const {
    if (read) read(event);
    agent.agent_emit(event);
  }

  Agent& agent;
  Cancel cancel;
  EventReader read;  // empty when nobody reads the run's events
};

}  // namespace zuvo::loop
