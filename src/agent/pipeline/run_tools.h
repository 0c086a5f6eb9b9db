// The tools of one run, and which of them its model is offered.
#pragma once

#include <span>
#include <vector>

#include "agent/pipeline/run_services.h"
#include "agent/tools/tool_set.h"

namespace zuvo::pipeline {

using ToolList = std::vector<tools::SharedTool>;

// The tools of the run's tool servers, which need a connection, and the picture tool. A preview of a run's
// context goes without the tool servers' tools, since only a run connects to them.
ToolList connected_tools(RunServices& services, const protocol::RunRequest& request,
                         const Workspace& workspace, const EventSink& events, const Cancel& cancel);

// The tool that makes pictures, when the run's proxy has an image service; none otherwise. Making it
// connects to nothing.
ToolList picture_tools(const RunServices& services, const protocol::RunRequest& request);

tools::ToolSet run_tools_build(const RunServices& services, const protocol::RunRequest& request,
                               const Workspace& workspace, const ToolList& connected = {});

// Those of the mode, less what changes things in an untrusted project and what runs commands while planning.
ToolList tools_offered(const tools::ToolSet& tools, protocol::RunMode mode, const Workspace& workspace);

void tools_remove_mutating(ToolList& tools);
void tools_remove_command_tools(ToolList& tools);
// Leaves the tools that only read and search the project: all that a read-only helper gets.
void tools_keep_read_only(ToolList& tools);

std::vector<tools::ToolDefinition> definitions_of(const ToolList& tools);

}  // namespace zuvo::pipeline
