// The texts that Codex is given for a run, and what they and our tools cost in context.
#pragma once

#include <span>
#include <string>

#include "agent/runs/context_estimate.h"
#include "agent/tools/tool.h"

namespace zuvo::codex {

// The base instructions of every run, before any accepted plan.
std::string standing_instructions();

// Whether the tool bridge offers to make pictures. The model is told how, but its tool is not counted in
// the context, like those of the run's tool servers.
enum class Pictures : bool { NotOffered, Offered };

struct Prompts {
  // `counted` are the bridge's own tools in the run's mode, which also say what else the model is told.
  Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> counted,
          Pictures pictures);

  std::string base_instructions;
  std::string developer_instructions;
  std::string conversation;
  runs::ContextEstimate estimate;

 private:
  Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> counted,
          Pictures pictures, instructions::NativeRules native);
};

}  // namespace zuvo::codex
