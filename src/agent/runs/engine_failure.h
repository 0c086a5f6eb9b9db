// Tells what kind of failure an engine's text reports, such as "Provider error: HTTP 429: slow down".
#pragma once

#include <string_view>

#include "protocol/agent_error.h"

namespace zuvo::runs {

protocol::AgentError engine_error_classify(std::string_view failure);

}  // namespace zuvo::runs
