/*
 * Maps a tool call to a risk level from its class, and for writes and commands also from its
 * arguments. Commands go through the ordered checks of command_risk, where the first match
 * decides, so their order is part of the result. A command is judged as text only, and the
 * compiled patterns are the one state kept between calls.
 */
#include "agent/policy/classify.h"

#include <algorithm>

#include "agent/policy/tool_arguments.h"
#include "base/regex.h"
#include "base/text.h"
#include "project/sandbox/command_analysis.h"

namespace zuvo::policy {
namespace {

constexpr std::string_view forbidden_command_patterns[] = {
    R"(\bsudo\b)",
    R"(\bsu\b)",
    R"(\bmkfs(\.\w+)?\b)",
    R"(\bdd\s+if=)",
    R"(--no-preserve-root\b)",
    R"(:\(\)\s*\{\s*:\s*\|\s*:\s*&?\s*\}\s*;\s*:)",  // a fork bomb
    R"(\b(curl|wget)\b[^|]*\|\s*(sudo\s+)?(sh|bash|zsh)\b)",
};

// The part [^&|;]* keeps a match within one command of a chain: in "git push && rm -f x" the -f
// does not count as a forced push.
constexpr std::string_view destructive_git_patterns[] = {
    R"(\bgit\s+push\b[^&|;]*(--force\b|--force-with-lease\b|--delete\b|\s-f\b|\s\+\S))",
    R"(\bgit\s+push\b[^&|;]*\s:\S)",
    R"(\bgit\s+reset\s+[^&|;]*--hard\b)",
    R"(\bgit\s+clean\s+[^&|;]*-\w*f)",
    R"(\bgit\s+checkout\s+(--\s+)?\.(\s|$))",
    R"(\bgit\s+restore\s+([^&|;]*\s)?\.(\s|$))",
    R"(\bgit\s+branch\s+[^&|;]*-D\b)",
    R"(\bgit\s+stash\s+(drop|clear)\b)",
    R"(\bgit\s+filter-(branch|repo)\b)",
};

constexpr std::string_view install_and_chaining_patterns[] = {
    R"(\b(npm|pnpm|yarn)\s+(i|install|add)\b)",
    R"(\bpip3?\s+install\b)",
    R"(\b(apt|apt-get|brew|yum|dnf)\s+install\b)",
    R"(\bdocker\s+build\b)",
    R"(\bcargo\s+install\b)",
    R"([;&|`]|\$\()",
};

constexpr std::string_view filter_words[] = {"wc", "cat", "head", "tail", "grep", "sort", "uniq"};

// Each list is compiled once, when a command first gets as far as it.
template <const auto& patterns>
bool matches_any(std::string_view command) {
  // Each list makes its own instantiation and so has its own vector; the language lets only one
  // thread build it.
  static const std::vector<Regex> compiled(std::begin(patterns), std::end(patterns));
  return std::ranges::any_of(compiled, [&](const Regex& pattern) { return pattern.matches(command); });
}

// Whether the command only runs git, perhaps several times and perhaps piped through plain filters.
bool is_plain_git(std::string_view command) {
  // A substitution can run any program, even inside a git command.
  if (text::contains_any(command, {"$(", "`"})) return false;
  bool runs_git = false;
  bool follows_pipe = false;
  std::string_view rest = command;
  for (const std::string& segment : sandbox::command_split_segments(command)) {
    if (auto words = text::split_whitespace(segment); !words.empty()) {
      if (words[0] == "git") {
        runs_git = true;
      } else if (!follows_pipe || !text::is_one_of(words[0], filter_words)) {
        // A filter may only follow a single pipe: "git log | head" passes, "git log && head x"
        // ends here.
        return false;
      }
    }
    // The separator is read off the text behind the segment, so the two can never disagree about quoting.
    rest.remove_prefix(segment.size());
    // Behind the last segment the rest is empty, and so is the separator.
    auto separator = rest.substr(0, text::starts_with_any(rest, {"&&", "||"}) ? 2 : 1);
    follows_pipe = separator == "|";
    rest.remove_prefix(separator.size());
  }
  return runs_git;
}

RiskLevel command_risk(std::string_view command) {
  if (sandbox::command_has_destructive_rm(command) || matches_any<forbidden_command_patterns>(command)) {
    return RiskLevel::Forbidden;
  }
  if (matches_any<destructive_git_patterns>(command)) return RiskLevel::Critical;
  // Must come before the chaining patterns, which match any pipe or &: "git status && git diff" is
  // Elevated, while "ls | wc" goes on and becomes Critical.
  if (is_plain_git(command)) return RiskLevel::Elevated;
  if (sandbox::command_has_rm_recursive_force(command) ||
      matches_any<install_and_chaining_patterns>(command)) {
    return RiskLevel::Critical;
  }
  return RiskLevel::Elevated;
}

// Looks for ".." as a whole part of the path, without resolving it: "a/../b" counts, "a..b/c" does
// not.
bool climbs_out(std::string_view path) {
  auto with_slashes = text::replace_all(path, "\\", "/");
  return text::is_one_of("..", text::split(with_slashes, "/"));
}

}  // namespace

RiskLevel policy_classify(const WorkspacePolicy& policy, ToolClass tool_class, json::View arguments) {
  // There is no default and each case returns; a new class without its own case would reach
  // std::unreachable, which is undefined behaviour.
  switch (tool_class) {
    case ToolClass::Read:
      return RiskLevel::Low;
    case ToolClass::Write:
      return climbs_out(tool_arg_path(arguments).value_or("")) ? RiskLevel::Critical : RiskLevel::Medium;
    case ToolClass::Execute:
      return command_risk(tool_arg_command(arguments).value_or(""));
    case ToolClass::Network:
    case ToolClass::Mcp:
      return RiskLevel::Medium;
    case ToolClass::WriteOutsideWorkspace:
      return policy.allow_outside_writes ? RiskLevel::Critical : RiskLevel::Forbidden;
  }
  std::unreachable();
}

}  // namespace zuvo::policy
