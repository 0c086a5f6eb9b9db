// The notice that a process of the process host has started, ended or been closed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/record.h"
#include "protocol/events.h"

namespace zuvo::protocol {

enum class LifecyclePhase { Started, Exited, Closed };
JSON_ENUM(LifecyclePhase, {Started, "started"}, {Exited, "exited"}, {Closed, "closed"});

struct TerminalLifecycle {
  LifecyclePhase phase = LifecyclePhase::Started;
  std::string terminal_id;
  std::string label;
  std::optional<std::string> command;
  std::optional<std::string> run_id;
  std::string workspace_id;
  std::optional<std::string> workspace_root;
  std::string status;  // "running", "exited" or "killed"
  std::optional<std::int32_t> exit_code;
  std::optional<std::uint64_t> started_at;
  std::optional<std::uint64_t> ended_at;
  std::optional<std::string> tail;
  bool in_panel = false;  // shown as a tab of the Terminal panel
  JSON_RECORD(TerminalLifecycle);
};

// What the notice means to the run that owns the process. A panel tab belongs to no run.
std::optional<AgentEvent> terminal_lifecycle_run_event(const TerminalLifecycle& notice);

}  // namespace zuvo::protocol
