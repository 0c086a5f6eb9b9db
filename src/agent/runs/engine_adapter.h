// What the three engines have in common. One adapter serves every run of its engine, from any threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/hooks/hook_set.h"
#include "agent/pipeline/run_services.h"
#include "agent/tools/tool_set.h"
#include "protocol/agent_error.h"
#include "protocol/context_usage.h"
#include "protocol/run_request.h"

namespace zuvo::runs {

struct RunOutcome {
  enum class End : std::uint8_t { Finished = 8, LimitReached = 10 };

  bool operator==(const RunOutcome&) const = default;

  std::string run_id;
  std::uint64_t cost_usd_micros = 0;
  std::uint32_t tokens = 0;
  End end = End::Finished;
};

using RunResult = Result<RunOutcome, protocol::AgentError>;

struct EngineFeatures {
  bool streams_events = false;
  bool uses_our_file_tools = false;
  bool runs_helpers = false;
};

class EngineAdapter {
 public:
  virtual ~EngineAdapter() = default;

  // Returns when the run has ended. A run that succeeds sends its own run_complete; one that fails or is
  // cancelled sends no final event and leaves that to the caller.
  virtual RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                        const Cancel& cancel) = 0;

  virtual std::vector<tools::ToolDefinition> own_tool_definitions(const tools::ToolSet&) const { return {}; }

  // What the request would load into the model's context. Nothing is started.
  virtual std::optional<protocol::ContextUsage> context_snapshot(const protocol::RunRequest& request) = 0;

  virtual EngineFeatures capabilities() const = 0;
};

// What an engine's driver is given.
struct RunContext {
  const protocol::RunRequest& request;
  pipeline::Workspace workspace;
  pipeline::EventSink events;
  Cancel cancel;
  std::shared_ptr<pipeline::HookSet> hooks;  // null when no hook is active
};

// The body of every adapter's `run`: the driver, between the hooks of the run's start and of its end.
RunResult engine_run_entry(const pipeline::RunServices& services, const protocol::RunRequest& request,
                           const pipeline::EventSink& events, const Cancel& cancel,
                           const std::function<RunResult(const RunContext&)>& driver);

}  // namespace zuvo::runs
