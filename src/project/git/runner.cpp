#include "project/git/runner.h"

#include <algorithm>
#include <ranges>
#include <vector>

#include "base/text.h"

namespace zuvo::git {
namespace {

constexpr std::string_view unexplained = "git failed.";

// Git can leave a helper behind that keeps its output open, such as a shared ssh connection.
constexpr Duration helper_linger = 1s;

}  // namespace

os::Environment settings_environment(const Settings& settings) {
  os::Environment environment{{"GIT_CONFIG_COUNT", std::to_string(settings.size())}};
  for (std::size_t index = 0; index < settings.size(); ++index) {
    environment[fmt::format("GIT_CONFIG_KEY_{}", index)] = settings[index].first;
    environment[fmt::format("GIT_CONFIG_VALUE_{}", index)] = settings[index].second;
  }
  return environment;
}

os::Command git_command(Words arguments, const Path& folder, os::Environment added) {
  added.merge(os::current_environment());
  return {.program = "git", .args = std::move(arguments), .env = std::move(added), .cwd = folder};
}

Result<sandbox::ProcessOutput, sandbox::SandboxError> run_git(const os::Command& command, RunLimits limits,
                                                              const Cancel& cancel) {
  return sandbox::sandbox_process_output(
      command, {.timeout = limits.time, .output_limit = limits.output, .linger = helper_linger}, cancel);
}

Error run_failure(const sandbox::SandboxError& error) {
  if (error.kind == sandbox::SandboxError::Kind::TimedOut)
    return {"Git did not answer in time. Check the connection and try again."};
  if (!os::find_program("git")) return {std::string(not_installed)};
  return {error.message, error.os_code};
}

Error local_failure(std::string_view errors) {
  return {std::string(errors.empty() ? unexplained : text::first_line(errors))};
}

// Git's last word is the one that says what stopped it; the lines before it are progress and context.
Error remote_failure(std::string_view errors) {
  auto lines = text::lines(errors);
  auto last = std::find_if_not(lines.rbegin(), lines.rend(), text::is_blank);
  if (last == lines.rend()) return {std::string(unexplained)};
  auto line = *last;
  while (auto rest = text::strip_prefix(line, "fatal: ")) line = *rest;
  return {std::string(line)};
}

Words nul_split(std::string_view listing) {
  Words names;
  for (auto name : text::split(listing, std::string_view("\0", 1)))
    if (!name.empty()) names.emplace_back(name);
  return names;
}

}  // namespace zuvo::git
