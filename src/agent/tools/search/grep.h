// Searches the workspace's files for a pattern, and answers with lines, files or counts.
#pragma once

#include "agent/tools/tool.h"

namespace zuvo::tools {

ToolResult grep(const ToolCall& call);

}  // namespace zuvo::tools
