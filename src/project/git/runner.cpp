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

// Git breaks its advice into short lines, and a line that opens a new sentence may end without a full stop.
std::string as_paragraph(const std::vector<std::string_view>& lines) {
  std::string paragraph;
  for (auto line : lines) {
    if (!paragraph.empty()) {
      bool opens_sentence = line.front() >= 'A' && line.front() <= 'Z';
      if (opens_sentence && !std::string_view(".!?:").contains(paragraph.back())) paragraph += '.';
      paragraph += ' ';
    }
    paragraph += line;
  }
  return paragraph;
}

}  // namespace

Error remote_failure(std::string_view errors) {
  auto lines = text::lines(errors);
  auto is_message = [](std::string_view line) {
    return line.starts_with("fatal: ") || line.starts_with("error: ");
  };
  auto first = std::ranges::find_if(lines, is_message);
  if (first == lines.end()) {
    auto last = std::find_if_not(lines.rbegin(), lines.rend(), text::is_blank);
    return {std::string(last == lines.rend() ? unexplained : *last)};
  }
  std::vector<std::string_view> message;
  for (auto line : std::ranges::subrange(first, lines.end())) {
    line = text::trim_start(line);
    for (auto prefix : {"fatal: ", "error: ", "hint: "})
      while (auto rest = text::strip_prefix(line, prefix)) line = *rest;
    line = text::trim_end(line);
    if (!line.empty()) message.push_back(line);
  }
  return {as_paragraph(message)};
}

Words nul_split(std::string_view listing) {
  Words names;
  for (auto name : text::split(listing, std::string_view("\0", 1)))
    if (!name.empty()) names.emplace_back(name);
  return names;
}

}  // namespace zuvo::git
