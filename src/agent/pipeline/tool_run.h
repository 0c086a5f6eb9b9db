// Runs one tool within its time limit. A command's output is shown as it comes.
#pragma once

#include <optional>
#include <string>

#include "agent/pipeline/event_sink.h"
#include "agent/pipeline/run_services.h"
#include "agent/tools/tool.h"

namespace zuvo::pipeline {

// It owns all that the tool touches, since a tool that ignores its token is left behind.
struct ToolRun {
  tools::SharedTool tool;
  json::Value arguments;
  std::string tool_call_id;
  Workspace workspace;
  std::optional<sandbox::SpillTarget> spill;  // the tool may also read what lies in its folder
  EventSink events;
  std::uint32_t max_runtime_seconds = 0;  // of a tool that runs commands; the others bring their own limit
};

// Never fails: a failure, a time-out and a cancel are error results.
json::Value tool_run_with_limits(RunServices& services, ToolRun run, const Cancel& cancel);

}  // namespace zuvo::pipeline
