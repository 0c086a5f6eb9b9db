// Gives the built-in engine the tools of a run, and sends each of its calls down the pipeline.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "agent/loop/engine_tool.h"
#include "agent/pipeline/run_tools.h"
#include "agent/pipeline/tool_pipeline.h"
#include "agent/runs/background/bg_notices.h"

namespace zuvo::builtin {

using EngineTools = std::vector<std::shared_ptr<loop::EngineTool>>;

// The agent's calls are admitted by `check` before they run. A helper's, which only read, are admitted as
// they run, and ask the user only where the agent's own would.
enum class Caller { Agent, Helper };

class ToolBridge final : public loop::PermissionPolicy, public std::enable_shared_from_this<ToolBridge> {
 public:
  // `notices` is null where there are no background agents.
  ToolBridge(std::shared_ptr<pipeline::ToolPipeline> pipeline, runs::BgNotices* notices);

  EngineTools engine_tools(const pipeline::ToolList& tools, Caller caller);

  loop::PendingDecision check(loop::PermissionRequest request) override;
  loop::ToolResult execute(const std::string& name, const json::Value& input,
                           const loop::ToolContext& context, Caller caller);

 private:
  Result<pipeline::PipelineCall> admitted_call(const std::string& name, const json::Value& input,
                                               const loop::ToolContext& context);
  json::Value carry_out_for_helper(const std::string& name, const json::Value& input,
                                   const loop::ToolContext& context);
  json::Value carry_out(const pipeline::PipelineCall& call, Caller caller);
  bool has_failed(const std::string& key);

  const std::shared_ptr<pipeline::ToolPipeline> pipeline_;
  runs::BgNotices* const notices_;
  const runs::BgNotices::Registration registration_;

  std::mutex mutex_;
  // From a call's check to its execution. Some models give several calls the same id.
  std::multimap<std::string, pipeline::PipelineCall> admitted_;
  std::set<std::string> failed_;
};

}  // namespace zuvo::builtin
