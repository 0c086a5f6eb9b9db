// Holds a run to its limits. At a limit the engine is stopped, gets one short turn to say where it stands,
// and the run ends with limit_reached and a single run_complete.
#pragma once

#include "agent/runs/engine_adapter.h"
#include "base/task/task_group.h"

namespace zuvo::runs {

// How long an engine is waited for before the run goes on without it.
struct StopTimes {
  Duration grace = 15s;
  Duration wrap_up = 90s;
};

// The engine works on a thread of `attempts`, which joins one that outlasts the run.
RunResult run_supervised(const std::shared_ptr<EngineAdapter>& adapter, const protocol::RunRequest& request,
                         const pipeline::EventSink& events, const Cancel& cancel, TaskGroup& attempts,
                         const StopTimes& times);

}  // namespace zuvo::runs
