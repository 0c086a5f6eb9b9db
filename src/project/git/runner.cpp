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

namespace {

// A push lists each ref that it could not update as " ! [rejected] a -> b (why)", with the remote's own words
// before it as "remote: " lines, and ends with a summary and its hints, which say neither.
std::optional<std::string> refused_refs(const std::vector<std::string_view>& lines) {
  std::vector<std::string> refused;
  std::vector<std::string> said;
  for (auto line : lines) {
    if (auto ref = text::strip_prefix(line, " ! ")) {
      refused.push_back(text::collapse_whitespace(*ref));
    } else if (auto words = text::strip_prefix(line, "remote: "); words && !text::is_blank(*words)) {
      said.push_back(text::collapse_whitespace(*words));
    }
  }
  if (refused.empty()) return std::nullopt;
  auto reasons = text::join(refused, "; ");
  return said.empty() ? reasons : fmt::format("{}. remote: {}", reasons, text::join(said, " "));
}

bool is_hint(std::string_view line) {
  return line.starts_with("hint: ") || line == "hint:";
}

}  // namespace

// Git's last word is the one that says what stopped it; the lines before it are progress and context. A
// refused push is the exception: its last words are a summary and advice, and the refs say why.
Error remote_failure(std::string_view errors) {
  auto lines = text::lines(errors);
  auto refused = refused_refs(lines);
  auto is_last_word = [&](std::string_view line) {
    return !text::is_blank(line) && !(refused && is_hint(line));
  };
  auto last = std::find_if(lines.rbegin(), lines.rend(), is_last_word);
  if (last == lines.rend()) return {std::string(refused ? *refused : unexplained)};
  auto line = *last;
  while (auto rest = text::strip_prefix(line, "fatal: ")) line = *rest;
  return {refused ? fmt::format("{}: {}", line, *refused) : std::string(line)};
}

Words nul_split(std::string_view listing) {
  Words names;
  for (auto name : text::split(listing, std::string_view("\0", 1)))
    if (!name.empty()) names.emplace_back(name);
  return names;
}

}  // namespace zuvo::git
