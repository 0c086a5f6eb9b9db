// Shortens a conversation on request: the newest messages stay, and a model summarises the others.
#pragma once

#include "agent/pipeline/run_services.h"
#include "protocol/agent_error.h"
#include "protocol/compaction.h"

namespace zuvo::host {

// When the model gives no summary, for any reason but a refused sign-in, the older messages are dropped
// without.
Result<protocol::CompactSessionResult, protocol::AgentError> compact_session(
    const protocol::CompactSessionRequest& request, const pipeline::RunServices& services,
    const Cancel& cancel);

}  // namespace zuvo::host
