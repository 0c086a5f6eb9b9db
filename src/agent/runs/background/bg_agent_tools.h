// How a run of the built-in engine starts background agents and checks on them.
#pragma once

#include <memory>

#include "agent/loop/engine_tool.h"
#include "agent/runs/background/bg_agent_manager.h"

namespace zuvo::runs {

// The arguments of an `agent` call with `run_in_background`.
struct BgAgentTask {
  std::string kind;  // "explore", "plan" or "general". Only the last may change anything
  std::string prompt;
  std::optional<std::string> description;
  std::optional<std::string> context;
};

// The record of the queued agent, or the text that tells the model why there is none.
Result<protocol::BgAgentRecord> bg_agent_start(BgAgentManager& agents, const protocol::RunRequest& parent,
                                               const BgAgentTask& task);
// The call's answer, before any pending notices are appended.
std::string bg_agent_started_text(const protocol::BgAgentRecord& record);

std::shared_ptr<loop::EngineTool> bg_agent_status_tool(BgAgentManager& agents, std::string run_id);

}  // namespace zuvo::runs
