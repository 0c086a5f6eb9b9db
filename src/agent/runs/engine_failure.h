// Tells what kind of failure an engine's text reports, such as "Provider error: HTTP 429: slow down".
#pragma once

#include <string_view>

#include "model/engine_error.h"
#include "protocol/agent_error.h"

namespace zuvo::runs {

protocol::AgentError engine_error_classify(std::string_view failure);

// The same from the engine's own failure, which also passes on its kind and status.
protocol::AgentError engine_error_classify(const model::EngineError& failure);

}  // namespace zuvo::runs
