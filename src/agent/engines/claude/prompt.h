// The two texts that the Claude Code program is given, and what they and its tools cost in context.
#pragma once

#include <span>
#include <string>

#include "agent/runs/context_estimate.h"

namespace zuvo::claude {

struct Prompts {
  Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> offered);

  std::string system;
  std::string conversation;
  runs::ContextEstimate estimate;
};

}  // namespace zuvo::claude
