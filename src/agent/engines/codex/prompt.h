// The texts that Codex is given for a run, and what they and our tools cost in context.
#pragma once

#include <span>
#include <string>

#include "agent/runs/context_estimate.h"
#include "agent/tools/tool.h"

namespace zuvo::codex {

// The base instructions of every run, before any accepted plan.
std::string standing_instructions();

struct Prompts {
  // `offered` are the tools that the bridge offers in the run's mode, which also say what else the model is
  // told.
  Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> offered);

  std::string base_instructions;
  std::string developer_instructions;
  std::string conversation;
  runs::ContextEstimate estimate;

 private:
  Prompts(const protocol::RunRequest& request, std::span<const tools::ToolDefinition> offered,
          instructions::NativeRules native);
};

}  // namespace zuvo::codex
