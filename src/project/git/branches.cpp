/*
 * Drives git's command line for everything to do with branches. Questions run on the repository as
 * given, while commands that alter it go through for_changes(), and those that contact a remote
 * through remote_output(). Names from the caller are checked before they become arguments. A
 * failed command is passed up as an error, except where the failure itself is the answer, as when
 * looking for a reference or an upstream.
 */
#include "project/git/branches.h"

#include <set>

#include "base/regex.h"
#include "base/text.h"

namespace zuvo::git {
namespace {

Result<Words> reference_names(const Repository& repository, const std::string& under) {
  // The minus sign sorts the latest commit first. The short form turns refs/heads/main into "main"
  // and refs/remotes/origin/main into "origin/main".
  auto listing =
      TRY(repository.output({"for-each-ref", "--format=%(refname:short)", "--sort=-committerdate", under}));
  Words names;
  for (auto line : text::lines(listing))
    if (!line.empty()) names.emplace_back(line);
  return names;
}

bool has_reference(const Repository& repository, const std::string& name) {
  // Any failure counts as absence; -q keeps git from complaining about a missing name.
  return repository.output({"rev-parse", "--verify", "-q", name}).has_value();
}

// Without the final "--", git would take a name such as "src" for a path, and overwrite the edits in it.
Result<> checkout(const Repository& repository, Words arguments) {
  // The arguments end up as, for example, checkout --track origin/x --.
  arguments.insert(arguments.begin(), "checkout");
  arguments.emplace_back("--");
  TRY(repository.for_changes().output(std::move(arguments)));
  return {};
}

Result<> sync(const Repository& repository, Words arguments) {
  TRY(repository.for_changes().remote_output(std::move(arguments)));
  return {};
}

}  // namespace

Result<> check_branch_name(std::string_view name) {
  // The first character cannot be "-", which rules out options such as "-f", and the whole is at
  // most 200 characters. The pattern would let "a..b" through, so ".." is tested apart.
  static const Regex allowed("^[A-Za-z0-9._][A-Za-z0-9._/-]{0,199}$");
  if (!allowed.matches(name) || name.contains("..")) return fail("That branch name is not valid.");
  return {};
}

Result<protocol::GitBranchesResult> branches(const Repository& repository) {
  auto local = TRY(reference_names(repository, "refs/heads"));
  auto remote = TRY(reference_names(repository, "refs/remotes"));

  protocol::GitBranchesResult result{.current = repository.value({"branch", "--show-current"})};
  // Holds views of the strings in `local` and `remote`, which must therefore stay unchanged while
  // it is in use.
  std::set<std::string_view> listed(local.begin(), local.end());
  for (const auto& name : local) result.branches.push_back({.name = name});
  for (const auto& name : remote) {
    // Splits at the first slash, so "origin/feature/x" is compared as "feature/x" and left out
    // when a local branch has that name. A name without a slash, or with HEAD after it, is the
    // remote's default and no branch of its own.
    auto halves = text::split_once(name, "/");
    if (!halves || halves->second == "HEAD" || listed.contains(halves->second)) continue;
    listed.insert(name);
    result.branches.push_back({.name = name, .remote = true});
  }
  return result;
}

Result<> switch_branch(const Repository& repository, const std::string& branch) {
  TRY(check_branch_name(branch));
  // The full reference paths keep a tag of the same name from counting. A local branch wins;
  // otherwise --track makes "x" from "origin/x".
  bool only_remote = !has_reference(repository, "refs/heads/" + branch) &&
                     has_reference(repository, "refs/remotes/" + branch);
  return checkout(repository, only_remote ? Words{"--track", branch} : Words{branch});
}

Result<> create_branch(const Repository& repository, const std::string& branch,
                       const std::optional<std::string>& from) {
  TRY(check_branch_name(branch));
  if (!from) return checkout(repository, {"-b", branch});
  // The starting point becomes an argument as well, so it has to pass the same check.
  TRY(check_branch_name(*from));
  return checkout(repository, {"-b", branch, *from});
}

Result<> fetch(const Repository& repository) {
  // Pruning drops the references to branches that are gone from the remote, which would otherwise
  // still be listed.
  return sync(repository, {"fetch", "--prune"});
}

Result<> pull(const Repository& repository) {
  return sync(repository, {"pull", "--ff-only"});
}

bool has_remote_in_use(const Repository& repository, bool upstream_only) {
  std::optional<std::string> own;
  if (auto branch = repository.value({"branch", "--show-current"}))
    own = repository.value({"config", "branch." + std::string(text::trim(*branch)) + ".remote"});
  if (!own && upstream_only) return true;
  std::string remote(own ? text::trim(*own) : "origin");
  // "." is the repository itself, for a branch that follows another local one.
  return remote == "." || repository.value({"remote", "get-url", "--", remote}).has_value();
}

Result<> push(const Repository& repository) {
  // "@{u}" resolves only when the branch has an upstream. The first push sets one, so later pushes
  // take this path.
  if (repository.output({"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{u}"}))
    return sync(repository, {"push"});
  return sync(repository, {"push", "--set-upstream", "origin", "HEAD"});
}

}  // namespace zuvo::git
