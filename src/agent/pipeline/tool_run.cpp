#include "agent/pipeline/tool_run.h"

#include "agent/pipeline/tool_result.h"
#include "agent/tools/commands/run_command.h"
#include "base/task/one_shot.h"

namespace zuvo::pipeline {
namespace {

constexpr std::size_t stream_limit = 256 << 10;
constexpr Duration output_linger = 250ms;
// A tool that watches its token ends its children and returns well within this.
constexpr Duration time_to_wind_up = 1s;

struct TimeLimit {
  Duration length;
  std::string message;
};

TimeLimit time_limit_of(const ToolRun& run) {
  const auto& spec = run.tool->spec();
  if (spec.tool_class == policy::ToolClass::Execute) {
    return {std::chrono::seconds(run.max_runtime_seconds),
            fmt::format("command exceeded policy max_runtime_seconds ({}s)", run.max_runtime_seconds)};
  }
  return {std::chrono::milliseconds(spec.timeout_ms),
          fmt::format("{} exceeded its {}ms timeout", spec.name, spec.timeout_ms)};
}

// Later than the token's deadline, so that a time-out is always worded the same way.
Duration command_limit(const ToolRun& run) {
  return time_limit_of(run).length + time_to_wind_up;
}

tools::ToolResult stream_command(const ToolRun& run, sandbox::ApprovedCommands& approved,
                                 const Cancel& cancel) {
  auto line = TRY(tools::required_command(run.arguments));
  auto command = TRY(tools::run_command_build(line, *run.workspace, approved));
  sandbox::ProcessRunOptions options{
      .timeout = command_limit(run),
      .output_limit = stream_limit,
      .spill = run.spill,
      .on_output =
          [&](std::string_view stream, std::string_view text) {
            run.events.offer(
                protocol::ToolOutputDelta{run.tool_call_id, std::string(stream), std::string(text)});
          },
      .linger = output_linger,
  };
  return tools::run_to_end(command, options, cancel);
}

tools::ToolResult execute(const ToolRun& run, tools::ToolServices& services, const Cancel& cancel) {
  if (run.tool->name() == "run_command" && run.workspace)
    return stream_command(run, services.approved_commands, cancel);
  return run.tool->execute(
      {run.arguments, run.workspace ? &*run.workspace : nullptr, cancel, command_limit(run)});
}

}  // namespace

json::Value tool_run_with_limits(RunServices& services, ToolRun run, const Cancel& cancel) {
  if (cancel.cancelled()) return error_result("cancelled");
  if (run.workspace && run.spill) run.workspace->spill_read_scope = run.spill->folder;
  auto limit = time_limit_of(run);
  auto limited = cancel.with_timeout(limit.length);

  OneShot<tools::ToolResult> done;
  services.tool_workers.spawn([run = std::move(run), shared = services.tools, limited, done] {
    done.send(execute(run, *shared, limited));
  });
  auto result = done.receive(limited);
  if (result && !limited.cancelled())
    return result->has_value() ? **std::move(result) : error_result(result->error().message());

  // Past the limit the tool's answer no longer counts, even a failure that the end of its token caused. It
  // may still end what it started.
  if (!result) done.receive(Cancel().with_timeout(time_to_wind_up));
  return error_result(limited.timed_out() ? limit.message : "cancelled");
}

}  // namespace zuvo::pipeline
