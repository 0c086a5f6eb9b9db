// An engine whose runs are a function that the test supplies.
#pragma once

#include "agent/runs/engine_adapter.h"

namespace zuvo::runs {

// Each run is passed straight to `body`, which must be set beforehand, because calling an empty
// `std::function` throws.
class FakeEngine final : public EngineAdapter {
 public:
  using Body =
      std::function<RunResult(const protocol::RunRequest&, const pipeline::EventSink&, const Cancel&)>;

  // Sends the final event itself, as a successful run of any adapter must.
  static RunResult complete(const protocol::RunRequest& request, const pipeline::EventSink& events) {
    events.send(protocol::RunComplete{request.run_id, "stop"});
    return RunOutcome{request.run_id};
  }

  // Blocks the calling thread until the token is cancelled, for runs that should end in no other
  // way.
  static RunResult wait_for(const Cancel& cancel) {
    cancel.wait();
    return fail(protocol::AgentError::cancelled());
  }

  RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                const Cancel& cancel) override {
    return body(request, events, cancel);
  }
  std::optional<protocol::ContextUsage> context_snapshot(const protocol::RunRequest&) override { return {}; }
  EngineFeatures capabilities() const override { return {}; }

  Body body;
};

}  // namespace zuvo::runs
