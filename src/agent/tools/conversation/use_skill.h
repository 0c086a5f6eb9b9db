// Loads the instructions of one of the run's skills, or a file that it ships with.
#pragma once

#include <span>

#include "agent/tools/tool.h"
#include "protocol/instructions.h"

namespace zuvo::tools {

ToolResult use_skill(const ToolCall& call, std::span<const protocol::SkillMeta> skills);

}  // namespace zuvo::tools
