// The loop itself: ask the model, run the tools that it calls, and go on until it is done.
#pragma once

#include <string_view>

#include "agent/loop/run_scope.h"

namespace zuvo::loop {

EngineResult<AgentOutput> agent_turn_loop(const RunScope& run, std::string_view prompt);

}  // namespace zuvo::loop
