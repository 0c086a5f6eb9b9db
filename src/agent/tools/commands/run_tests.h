// Finds the project's own test command in a few well-known files, and runs it.
#pragma once

#include "agent/tools/tool.h"
#include "project/sandbox/approved_commands.h"

namespace zuvo::tools {

ToolResult run_tests(const ToolCall& call, sandbox::ApprovedCommands& approved);

}  // namespace zuvo::tools
