// Shows the model a window of a text file, by lines or by bytes, in memory that does not grow with the file.
#pragma once

#include "agent/tools/tool.h"

namespace zuvo::tools {

ToolResult read_file(const ToolCall& call);

}  // namespace zuvo::tools
