// The limits and request options of a run's agent, as they follow from the run's request.
#pragma once

#include "agent/loop/agent.h"
#include "protocol/run_request.h"

namespace zuvo::builtin {

loop::AgentBuilder agent_settings(const protocol::RunRequest& request, bool offers_tools);

}  // namespace zuvo::builtin
