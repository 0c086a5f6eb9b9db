// Connects the tool servers that a run may use.
#pragma once

#include "agent/pipeline/run_tools.h"

namespace zuvo::pipeline {

// Their tools. The user is told of each server that the policy refuses or that cannot be reached, and the
// run goes on without it.
ToolList mcp_connect_run_servers(const RunServices& services, const protocol::RunRequest& request,
                                 const Workspace& workspace, const EventSink& events, const Cancel& cancel);

}  // namespace zuvo::pipeline
