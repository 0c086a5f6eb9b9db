// The tools that answer from the code index. Each call first brings the index up to date for a moment, and
// says how complete it is.
#pragma once

#include "agent/tools/tool.h"
#include "project/index/code_index.h"

namespace zuvo::tools {

ToolResult repo_map(const ToolCall& call, index::IndexRegistry& indexes);
ToolResult symbol_search(const ToolCall& call, index::IndexRegistry& indexes);

}  // namespace zuvo::tools
