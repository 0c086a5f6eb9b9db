// Connects the tool servers that a run may use.
#pragma once

#include <vector>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/run_services.h"
#include "agent/tools/tool.h"

namespace zuvo::pipeline {

// Their tools. The user is told of each server that the policy refuses or that cannot be reached, and the
// run goes on without it.
std::vector<tools::SharedTool> mcp_connect_run_servers(const RunServices& services,
                                                       const protocol::RunRequest& request,
                                                       const Workspace& workspace, const EventSink& events,
                                                       const Cancel& cancel);

}  // namespace zuvo::pipeline
