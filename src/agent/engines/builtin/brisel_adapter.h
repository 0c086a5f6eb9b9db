// The built-in engine, which users know as Tarq, behind the interface that all engines share.
#pragma once

#include <atomic>
#include <string>

#include "agent/engines/builtin/helpers/helper_registry.h"
#include "agent/runs/background/bg_agent_manager.h"
#include "agent/runs/engine_adapter.h"
#include "project/index/project_summary.h"

namespace zuvo::builtin {

class BriselAdapter final : public runs::EngineAdapter {
 public:
  explicit BriselAdapter(pipeline::SharedServices services) : services_(std::move(services)) {}

  // Lets runs start background agents. The manager must outlive every run.
  void set_background_agents(runs::BgAgentManager& agents) { background_agents_ = &agents; }

  // Stops one helper and lets its run go on. False when no such helper is running.
  bool helper_cancel(const std::string& run_id, const std::string& helper_id) {
    return helpers_.cancel(run_id, helper_id);
  }

  runs::RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                      const Cancel& cancel) override;
  std::vector<tools::ToolDefinition> own_tool_definitions(const tools::ToolSet& tools) const override;
  std::optional<protocol::ContextUsage> context_snapshot(const protocol::RunRequest& request) override;
  runs::EngineFeatures capabilities() const override { return {true, true, true}; }

 private:
  struct Briefing;

  Briefing brief(const protocol::RunRequest& request, const pipeline::Workspace& workspace,
                 const tools::ToolSet& tools);
  runs::RunResult drive(const runs::RunContext& run);

  const pipeline::SharedServices services_;
  std::atomic<runs::BgAgentManager*> background_agents_ = nullptr;
  HelperRegistry helpers_;
  index::SummaryCache overviews_;
};

}  // namespace zuvo::builtin
