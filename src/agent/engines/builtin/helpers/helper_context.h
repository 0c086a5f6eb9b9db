// What the helpers of one run share. It refers to the run's request and pipeline, and ends with the run.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "agent/engines/builtin/helpers/helper_registry.h"
#include "agent/engines/builtin/tool_bridge.h"
#include "agent/runs/background/bg_agent_manager.h"
#include "model/provider.h"

namespace zuvo::builtin {

struct HelperContext {
  static constexpr std::size_t max_parallel = 3;

  HelperContext(const protocol::RunRequest& request, pipeline::ToolPipeline& pipeline,
                model::SharedProvider provider, EngineTools tools, HelperRegistry& registry,
                runs::BgAgentManager* background)
      : request(request),
        pipeline(pipeline),
        provider(std::move(provider)),
        tools(std::move(tools)),
        registry(registry),
        background(background) {}

  std::uint32_t max_per_run() const {
    return request.helper_limits ? std::clamp<std::uint32_t>(request.helper_limits->max_helpers, 1, 12) : 6;
  }

  const protocol::RunRequest& request;
  pipeline::ToolPipeline& pipeline;
  const model::SharedProvider provider;
  const EngineTools tools;  // they only read, and start no further helpers
  HelperRegistry& registry;
  runs::BgAgentManager* const background;  // null when the run cannot start background agents

  Semaphore gate{max_parallel};
  std::atomic<std::uint32_t> started = 0;
};

}  // namespace zuvo::builtin
