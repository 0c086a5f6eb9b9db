/*
 * Runs git in one folder and turns its exit codes and errors into results. Local commands go
 * through local_command and run, on which output, output_with_paths and value build; remote_output
 * and committed_bytes start their own process because they need other limits. The environment is
 * worked out once, in the constructor, and is extended on a copy for each command. for_changes and
 * keeping_first return changed copies and leave the original as it was.
 */
#include "project/git/repository.h"

#include "base/text.h"
#include "os/file_info.h"
#include "os/run.h"
#include "project/git/untrusted.h"
#include "project/sandbox/output_capture.h"

namespace zuvo::git {
namespace {

constexpr RunLimits remote_limits{120s};
constexpr const char* empty_tree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

}  // namespace

Result<> check_repo_paths(const Words& paths) {
  for (const auto& path : paths)
    if (path.empty() || path.starts_with('/') || path.contains('\0') || os::has_parent_component(path))
      return fail("Not a path inside the project: {}", path);
  return {};
}

// The name is trimmed before it is checked and joined. It must hold a `.git` entry itself, so a
// plain folder inside a repository is refused.
Result<Path> repo_dir(const Path& workspace_root, const std::optional<std::string>& repo) {
  if (!repo || text::is_blank(*repo)) return workspace_root;
  std::string relative(text::trim(*repo));
  TRY(check_repo_paths({relative}));
  if (!os::exists(workspace_root / relative / ".git")) return fail("{} is not a git repository.", relative);
  return workspace_root / relative;
}

Repository::Repository(Path folder, Trust trust, Cancel cancel)
    : folder_(std::move(folder)), trust_(trust), cancel_(std::move(cancel)) {
  // A failure is stored here and not reported, since a constructor has no result to return; each
  // later run returns it through TRY.
  if (!is_trusted()) environment_ = untrusted_environment(folder_, Reach::Repository, cancel_);
}

Repository Repository::for_changes() const {
  auto changing = *this;
  if (!is_trusted()) changing.environment_ = untrusted_environment(folder_, Reach::Submodules, cancel_);
  return changing;
}

Repository Repository::keeping_first(std::size_t bytes) const {
  auto keeping = *this;
  // The larger limit wins, so asking for a short start never shortens what runs already keep.
  keeping.local_limits_.output = std::max(local_limits_.output, sandbox::limit_keeping_head(bytes));
  return keeping;
}

Result<os::Command> Repository::local_command(Words arguments) const {
  auto environment = TRY(environment_);
  // A partial clone fetches what it lacks unasked, through a program that its configuration may name.
  if (!is_trusted()) environment["GIT_ALLOW_PROTOCOL"] = "";
  return git_command(std::move(arguments), folder_, std::move(environment));
}

Result<sandbox::ProcessOutput> Repository::run(Words arguments) const {
  auto command = TRY(local_command(std::move(arguments)));
  // An error here means that git did not run to its end. A non-zero exit code passes through as a
  // result, which callers need where it carries meaning, as with `diff --no-index`.
  return map_error(run_git(command, local_limits_, cancel_), run_failure);
}

Result<std::string> Repository::output(Words arguments) const {
  auto git = TRY(run(std::move(arguments)));
  if (git.exit_code != 0) return fail(local_failure(git.errors.text));
  return std::move(git.output.text);
}

Result<std::string> Repository::output_with_paths(Words arguments, const Words& paths) const {
  TRY(check_repo_paths(paths));
  // This is an option of git itself and must stand before the subcommand. With it, a file named
  // "*.txt" matches only itself. Callers leave out their own "--", and an empty list of paths
  // restricts nothing.
  arguments.insert(arguments.begin(), "--literal-pathspecs");
  arguments.emplace_back("--");
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  return output(std::move(arguments));
}

Result<std::string> Repository::remote_output(Words arguments) const {
  // Does not use local_command, whose protocol setting is meant for commands that should stay off
  // the network.
  auto environment = TRY(environment_);
  environment.insert({{"GIT_TERMINAL_PROMPT", "0"}, {"GIT_ASKPASS", "echo"}, {"GCM_INTERACTIVE", "never"}});
  auto command = git_command(std::move(arguments), folder_, std::move(environment));
  auto git = TRY(map_error(run_git(command, remote_limits, cancel_), run_failure));
  if (git.exit_code != 0) return fail(remote_failure(git.errors.text));
  return std::move(git.output.text);
}

std::optional<std::string> Repository::value(Words arguments) const {
  auto printed = output(std::move(arguments));
  if (!printed || text::is_blank(*printed)) return std::nullopt;
  return std::string(text::trim(*printed));
}

std::optional<std::string> Repository::committed_bytes(const std::string& path, std::size_t limit) const {
  // The "./" makes git resolve the path from the folder it runs in. Without it the path would
  // count from the top of the repository.
  auto command = local_command({"cat-file", "blob", "HEAD:./" + path});
  if (!command) return std::nullopt;
  auto git = os::run(*command, cancel_.with_timeout(local_limits_.time), {.limit = limit});
  if (!git || !git->status.success()) return std::nullopt;
  return std::move(git->output);
}

Result<> Repository::check_exists() const {
  TRY(with_prefix("This folder is not a git repository: ", output({"rev-parse", "--git-dir"})));
  return {};
}

std::string Repository::prefix() const {
  // A folder with its own `.git` is the top, so git need not be asked.
  if (os::exists(folder_ / ".git")) return "";
  // Only the line end is trimmed, because spaces can belong to a folder's name.
  return std::string(text::trim_end(output({"rev-parse", "--show-prefix"}).value_or(""), "\n"));
}

std::string Repository::diff_base() const {
  return output({"rev-parse", "--verify", "-q", "HEAD"}) ? "HEAD" : empty_tree;
}

Words Repository::diff_arguments(const Words& more) const {
  // The fixed a/ and b/ prefixes and the absence of renames give readers of the diff one form to
  // parse. "--relative" leaves out changes outside the folder and gives the other paths from it.
  Words arguments{"diff",       "--no-color",      "--no-renames",    "--no-ext-diff",
                  "--relative", "--src-prefix=a/", "--dst-prefix=b/", "--submodule=short"};
  // Looking into a submodule would run git under that one's configuration.
  if (!is_trusted()) arguments.insert(arguments.end(), {"--no-textconv", "--ignore-submodules=dirty"});
  // The caller's words come last, so they may end with revisions, "--" and paths.
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

}  // namespace zuvo::git
