// The Codex engine. Each run starts an app-server of its own, with the shim as its model provider and the
// tool bridge beside its own shell and patch tools, and leaves no process, port or secret behind.
#pragma once

#include "agent/engines/bridge/engine_program.h"
#include "agent/runs/engine_adapter.h"

namespace zuvo::codex {

class CodexAdapter final : public runs::EngineAdapter {
 public:
  CodexAdapter(pipeline::SharedServices services, bridge::EngineSettings settings)
      : services_(std::move(services)), settings_(std::move(settings)) {}

  runs::RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                      const Cancel& cancel) override;
  std::optional<protocol::ContextUsage> context_snapshot(const protocol::RunRequest& request) override;
  runs::EngineFeatures capabilities() const override { return {.streams_events = true}; }

 private:
  runs::RunResult drive(const runs::RunContext& run) const;

  const pipeline::SharedServices services_;
  const bridge::EngineSettings settings_;
};

}  // namespace zuvo::codex
