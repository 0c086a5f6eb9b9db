/*
 * Checks a clone request, derives a folder name from a repository's name and runs `git clone`
 * under a time limit. The caller runs check_clone first, since clone_into passes the address and
 * branch on without checking them. The token reaches git as an HTTP header in environment
 * settings, and failure messages go through redact_token before they are returned.
 */
#include "project/git/github_clone.h"

#include <span>

#include "base/encoding.h"
#include "base/regex.h"
#include "base/text.h"
#include "os/folder.h"
#include "project/git/branches.h"

namespace zuvo::git {
namespace {

constexpr RunLimits probe_limits{15s, 64 << 10};
constexpr RunLimits clone_limits{15min, 64 << 10};
constexpr std::size_t failure_lines = 3;

std::string encoded_credential(const std::string& token) {
  return base64_encode("x-access-token:" + token);
}

std::string auth_header(const std::string& token) {
  return "Authorization: Basic " + encoded_credential(token);
}

// The encoding first: a short token can occur inside it. An echoed header thus reads
// "Authorization: Basic ***".
std::string redact_token(std::string message, const std::string& token) {
  for (const auto& secret : {encoded_credential(token), token})
    message = text::replace_all(message, secret, "***");
  return message;
}

// Prefers git's error output and falls back to its standard output when that is blank. Only the
// last three non-blank lines are kept, trimmed and joined into one: of five such lines, the third
// to the fifth remain.
std::string failure_text(const sandbox::ProcessOutput& git) {
  std::vector<std::string_view> lines;
  for (auto line : text::lines(text::is_blank(git.errors.text) ? git.output.text : git.errors.text))
    if (!text::is_blank(line)) lines.push_back(text::trim(line));
  if (lines.empty()) return "git could not clone the repository.";
  return text::join(std::span(lines).last(std::min(lines.size(), failure_lines)), " ");
}

os::Command clone_command(const CloneRequest& request, const Path& destination) {
  Words arguments{"clone", "--quiet"};
  if (request.branch) arguments.insert(arguments.end(), {"--branch", *request.branch});
  // After "--" git takes both values as operands, even if one begins with a dash.
  arguments.insert(arguments.end(), {"--", request.url, destination.string()});

  auto environment = settings_environment({
      {"http.https://github.com/.extraHeader", auth_header(request.token)},
      {"credential.helper", ""},
  });
  environment.insert({{"GIT_TERMINAL_PROMPT", "0"}, {"GCM_INTERACTIVE", "never"}});
  return git_command(std::move(arguments), {}, std::move(environment));
}

}  // namespace

Result<> check_clone(const CloneRequest& request, const Cancel& cancel) {
  // The match is anchored at the start, and a name must follow the host directly, so another host,
  // a user name or a port is refused.
  static const Regex address(
      R"(^https://github\.com/[A-Za-z0-9-]{1,100}/[A-Za-z0-9_-][A-Za-z0-9._-]{0,99}\.git$)");
  if (!address.matches(request.url)) return fail("The clone address must be a github.com repository.");
  if (request.branch) TRY(check_branch_name(*request.branch));
  if (text::is_blank(request.token)) return fail("No access token was provided.");

  // Running git once tells a missing program from a clone that fails, before anything is created.
  auto probe = run_git(git_command({"--version"}), probe_limits, cancel);
  if (!probe || probe->exit_code != 0) return fail(std::string(not_installed));
  return {};
}

std::string clone_folder_name(std::string_view repo) {
  static const Regex others("[^A-Za-z0-9._-]");
  // Replacing comes before trimming: "../my app" becomes "..-my-app" and then "-my-app". A name of
  // dots alone, such as "..", is trimmed to nothing and becomes "repository".
  auto safe = others.replace_all(repo, "-");
  auto name = text::trim(safe, ".");
  return std::string(name.empty() ? "repository" : name);
}

Result<> clone_into(const CloneRequest& request, const Path& destination, const Cancel& cancel) {
  auto git = run_git(clone_command(request, destination), clone_limits, cancel);
  if (git && git->exit_code == 0) return {};

  std::ignore = os::remove_tree(destination);  // the clone's failure is the one to report
  if (!git && git.error().kind == sandbox::SandboxError::Kind::TimedOut)
    return fail("Cloning took too long and was stopped.");
  return fail(redact_token(git ? failure_text(*git) : git.error().message, request.token));
}

}  // namespace zuvo::git
