// What every step of one run works with.
#pragma once

#include "agent/loop/agent.h"
#include "base/task/channel.h"

namespace zuvo::loop {

struct RunScope {
  // For the reader of the stream alone.
  void send(EngineEvent event) const {
    if (stream != nullptr) stream->send(std::move(event), cancel);
  }

  // For that reader and then for the agent's observers.
  void deliver(const EngineEvent& event) const {
    if (stream != nullptr) send(event);
    agent.agent_emit(event);
  }

  Agent& agent;
  Cancel cancel;
  Channel<EngineEvent>* stream;  // null when nobody reads one
};

}  // namespace zuvo::loop
