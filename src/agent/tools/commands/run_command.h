// Runs one short command in the workspace. Its steps are also used by run_tests, process_start, and the
// pipeline, which runs commands with live output.
#pragma once

#include "agent/tools/tool.h"
#include "project/sandbox/approved_commands.h"
#include "project/sandbox/command_analysis.h"
#include "project/sandbox/process_run.h"

namespace zuvo::tools {

inline constexpr std::size_t command_output_limit = 2 << 20;  // bytes of each stream

ToolResult run_command(const ToolCall& call, sandbox::ApprovedCommands& approved);

// The command that the call names.
Checked<std::string> required_command(json::View arguments, std::string_view example = "git status");

// A line that the user has just approved goes to the shell as it is, once. Any other must pass the analysis.
Checked<sandbox::ParsedCommand> command_prepare(std::string_view line, const sandbox::PathGuard& guard,
                                                sandbox::ApprovedCommands& approved);

// Starts nothing. The command gets the user's environment, less the application's own secrets.
Checked<os::Command> run_command_build(std::string_view line, const sandbox::PathGuard& guard,
                                       sandbox::ApprovedCommands& approved);

// Gives "exit_code", "stdout", "stderr" and "truncated", and "stdout_saved_to" or "stderr_saved_to" for a
// stream that was spilled. A non-zero exit is no failure.
Checked<json::Object> run_to_end(const os::Command& command, const sandbox::ProcessRunOptions& options,
                                 const Cancel& cancel);

}  // namespace zuvo::tools
