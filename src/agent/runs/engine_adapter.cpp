#include "agent/runs/engine_adapter.h"

namespace zuvo::runs {
namespace {

std::string_view status_word(const RunResult& result) {
  if (result) return "complete";
  return result.error().kind == protocol::AgentError::Kind::RunCancelled ? "cancelled" : "error";
}

}  // namespace

RunResult engine_run_entry(const pipeline::RunServices& services, const protocol::RunRequest& request,
                           const pipeline::EventSink& events, const Cancel& cancel,
                           const std::function<RunResult(const RunContext&)>& driver) {
  RunContext run{request, services.workspace_of(request), events, cancel};
  run.hooks = pipeline::hooks_load_for_run(services, request.run_id, run.workspace, events, cancel);
  if (run.hooks) run.hooks->fire_run_start();
  auto result = driver(run);
  // A run that was given up on, whose events go nowhere now, is dropped: its hooks hear no end of it.
  if (run.hooks && !events.closed()) run.hooks->fire_run_end(status_word(result));
  return result;
}

}  // namespace zuvo::runs
