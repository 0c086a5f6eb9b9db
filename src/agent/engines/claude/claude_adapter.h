// The Claude Agent engine. Each run starts the Claude Code program afresh, with the relay as its model
// service and the tool bridge as its only tools, and leaves no process, port or file behind.
#pragma once

#include "agent/engines/bridge/engine_program.h"
#include "agent/runs/engine_adapter.h"

namespace zuvo::claude {

class ClaudeAgentAdapter final : public runs::EngineAdapter {
 public:
  ClaudeAgentAdapter(pipeline::SharedServices services, bridge::EngineSettings settings)
      : services_(std::move(services)), settings_(std::move(settings)) {}

  runs::RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                      const Cancel& cancel) override;
  std::optional<protocol::ContextUsage> context_snapshot(const protocol::RunRequest& request) override;
  runs::EngineFeatures capabilities() const override {
    return {.streams_events = true, .uses_our_file_tools = true};
  }

 private:
  runs::RunResult drive(const runs::RunContext& run) const;

  const pipeline::SharedServices services_;
  const bridge::EngineSettings settings_;
};

}  // namespace zuvo::claude
