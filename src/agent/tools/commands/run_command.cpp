#include "agent/tools/commands/run_command.h"

#include "agent/policy/tool_arguments.h"
#include "project/sandbox/shell.h"

namespace zuvo::tools {
namespace {

constexpr Duration time_limit = 60s;

constexpr const char* own_secrets[] = {"ZUVO_AGENT_DB_KEY", "ZUVO_CODEX_KEY", "OPENAI_API_KEY",
                                       "ANTHROPIC_API_KEY", "GEMINI_API_KEY", "GOOGLE_API_KEY",
                                       "XAI_API_KEY"};

// With these, git never waits for a user.
constexpr std::pair<const char*, const char*> git_settings[] = {{"GIT_TERMINAL_PROMPT", "0"},
                                                                {"GIT_EDITOR", "true"},
                                                                {"GIT_SEQUENCE_EDITOR", "true"},
                                                                {"GIT_MERGE_AUTOEDIT", "no"},
                                                                {"GIT_PAGER", "cat"}};

os::Environment command_environment() {
  auto environment = os::current_environment();
  for (const char* name : own_secrets) environment.erase(name);
  for (auto [name, value] : git_settings) environment[name] = value;
  return environment;
}

}  // namespace

Checked<std::string> required_command(json::View arguments, std::string_view example) {
  auto line = policy::tool_arg_command(arguments);
  if (!line) return invalid(fmt::format("command must be a string, for example \"{}\"", example));
  return *std::move(line);
}

Checked<sandbox::ParsedCommand> command_prepare(std::string_view line, const sandbox::PathGuard& guard,
                                                sandbox::ApprovedCommands& approved) {
  if (approved.take(guard.root.native(), line)) return sandbox::ParsedCommand{.shell = true};
  return or_failed(sandbox::command_parse(line), AgentToolError::ExecutionFailed,
                   "Command validation failed: ");
}

Checked<os::Command> run_command_build(std::string_view line, const sandbox::PathGuard& guard,
                                       sandbox::ApprovedCommands& approved) {
  auto parsed = TRY(command_prepare(line, guard, approved));
  auto command = parsed.shell
                     ? sandbox::shell_command(line)
                     : os::Command{sandbox::program_resolve_path(parsed.program), std::move(parsed.args)};
  command.env = command_environment();
  command.cwd = guard.root;
  return command;
}

Checked<json::Object> run_to_end(const os::Command& command, const sandbox::ProcessRunOptions& options,
                                 const Cancel& cancel) {
  auto [exit_code, output, errors] = TRY(or_failed(sandbox::sandbox_process_output(command, options, cancel),
                                                   AgentToolError::ExecutionFailed, "Execution failed: "));
  auto result = json::object({{"exit_code", exit_code},
                              {"stdout", output.text},
                              {"stderr", errors.text},
                              {"truncated", output.truncated || errors.truncated}});
  if (output.saved_to) result["stdout_saved_to"] = json::to_value(output.saved_to->string());
  if (errors.saved_to) result["stderr_saved_to"] = json::to_value(errors.saved_to->string());
  return result;
}

ToolResult run_command(const ToolCall& call, sandbox::ApprovedCommands& approved) {
  const auto* guard = TRY(call.workspace());
  auto command = TRY(run_command_build(TRY(required_command(call.arguments)), *guard, approved));
  return run_to_end(command, {call.command_limit.value_or(time_limit), command_output_limit}, call.cancel);
}

}  // namespace zuvo::tools
