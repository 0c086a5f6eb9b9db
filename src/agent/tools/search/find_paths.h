// The tools that answer with sorted paths of the workspace.
#pragma once

#include "agent/tools/tool.h"

namespace zuvo::tools {

ToolResult list_dir(const ToolCall& call);
ToolResult glob(const ToolCall& call);

}  // namespace zuvo::tools
