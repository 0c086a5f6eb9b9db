// Source control. `repo` names a repository within the open workspace, and is absent for its root.
#include "base/text.h"
#include "base/utf8.h"
#include "commands/areas.h"
#include "host/host.h"
#include "host/workspace/project_folders.h"
#include "project/git/branches.h"
#include "project/git/commit.h"
#include "project/git/diffs.h"
#include "project/git/discovery.h"
#include "project/git/github_clone.h"
#include "project/git/local_changes.h"
#include "project/git/staging.h"
#include "project/git/status.h"

namespace zuvo::commands {
namespace {

using protocol::IpcError;
using Repo = std::optional<std::string>;

// Opens the repository anew for each command, so a change of the workspace or of its trust counts
// from the next command on. If the workspace or the folder can't be had, the caller's TRY answers
// with that error before any Git work starts.
Outcome<git::Repository> repository(const Call& call, const Repo& repo = std::nullopt) {
  auto workspace = TRY(call.host.workspace.info());
  auto folder = TRY(git::repo_dir(workspace.path, repo));
  // A nested repository takes the trust of the workspace around it, not one of its own. The cancel
  // goes into the handle, which is why the commands below pass none to the Git functions.
  return git::Repository(folder, workspace.is_trusted ? git::Trust::Trusted : git::Trust::Untrusted,
                         call.cancel);
}

Outcome<std::vector<protocol::GitRepo>> git_repos(const Call& call) {
  // No `repo` is given, so the search starts from the workspace's root.
  return git::find_repos(TRY(repository(call)));
}

Outcome<protocol::GitStatusResult> git_status(const Call& call, const Repo& repo) {
  return git::status(TRY(repository(call, repo)));
}

Outcome<std::vector<protocol::GitFileDiff>> git_staged_diff(const Call& call, const Repo& repo) {
  return git::staged_diff(TRY(repository(call, repo)));
}

Outcome<std::vector<protocol::GitFileDiff>> git_diffs(const Call& call, const Repo& repo) {
  return git::all_diffs(TRY(repository(call, repo)));
}

Outcome<protocol::GitFileDiff> git_file_diff(const Call& call, const std::string& path, const Repo& repo) {
  return git::file_diff(TRY(repository(call, repo)), path);
}

Outcome<> git_stage(const Call& call, const git::Words& paths, const Repo& repo) {
  return git::stage(TRY(repository(call, repo)), paths);
}

Outcome<> git_unstage(const Call& call, const git::Words& paths, const Repo& repo) {
  return git::unstage(TRY(repository(call, repo)), paths);
}

Outcome<> git_discard(const Call& call, const git::Words& paths, const Repo& repo) {
  return git::discard(TRY(repository(call, repo)), paths);
}

Outcome<protocol::GitIdentity> git_identity(const Call& call, const Repo& repo) {
  return git::identity(TRY(repository(call, repo)));
}

Outcome<std::string> git_commit(const Call& call, const std::string& message, const Repo& repo,
                                const std::optional<protocol::CommitAuthor>& author) {
  return git::commit(TRY(repository(call, repo)), message, author);
}

Outcome<protocol::GitBranchesResult> git_branches(const Call& call, const Repo& repo) {
  return git::branches(TRY(repository(call, repo)));
}

Outcome<> git_checkout(const Call& call, const std::string& branch, bool create,
                       const std::optional<std::string>& from, const Repo& repo) {
  // Opened once and used by both branches below, so creating and switching act on the same folder
  // and trust.
  auto opened = TRY(repository(call, repo));
  if (create) return git::create_branch(opened, branch, from);
  // A plain switch makes no use of `from`, but a name that was sent is still checked, so a bad one
  // fails the command before the branch changes.
  if (from) TRY(git::check_branch_name(*from));
  return git::switch_branch(opened, branch);
}

// Git names the remote that it could not reach, not that none is set up, so the page is told so apart.
Outcome<> with_remote(const Call& call, const Repo& repo, Result<> (*act)(const git::Repository&),
                      bool upstream_only = false) {
  auto opened = TRY(repository(call, repo));
  auto done = act(opened);
  // The remote is looked up only after a failure, so a success costs no second query. If a remote
  // is in use, the error goes out as it came; if not, the message stays and the code becomes
  // "no_remote". A push in a repository without remotes thus still shows Git's own words.
  if (!done && !git::has_remote_in_use(opened, upstream_only))
    return fail(IpcError::internal(std::move(done.error().message)).with_code("no_remote"));
  return done;
}

Outcome<> git_fetch(const Call& call, const Repo& repo) {
  return with_remote(call, repo, git::fetch);
}

Outcome<> git_pull(const Call& call, const Repo& repo) {
  // A pull asks about the upstream only, whereas fetch and push leave `upstream_only` false.
  return with_remote(call, repo, git::pull, true);
}

Outcome<> git_push(const Call& call, const Repo& repo) {
  return with_remote(call, repo, git::push);
}

Outcome<protocol::GithubLocalChanges> github_local_changes(const Call& call,
                                                           const std::optional<std::string>& base,
                                                           bool committed_only) {
  // A file that can't be read becomes an absent value and its error is dropped, so one such file
  // doesn't by itself fail the command. Paths are read through the workspace's files, which fits
  // because the repository below is the one at the workspace's root.
  auto read_file = [&](const std::string& path) {
    auto file = call.host.files.read_text(path);
    return file ? std::optional(*std::move(file)) : std::nullopt;
  };
  return git::local_changes(TRY(repository(call)), {base, committed_only, read_file});
}

Outcome<std::string> github_clone(const Call& call, const std::string& url, const std::string& token,
                                  const std::string& name, const std::optional<std::string>& branch,
                                  const std::optional<std::string>& parent) {
  git::CloneRequest request{url, token, branch};
  // Checked before any folder is reserved, so a refused request leaves no empty folder behind.
  TRY(git::check_clone(request, call.cancel));
  // A blank parent counts as absent: both a missing value and "  " lead to the projects folder,
  // which is only looked up in that case.
  auto parent_folder = parent && !text::is_blank(*parent) ? Path(*parent) : TRY(host::projects_folder());
  auto destination = TRY(host::reserve_folder(parent_folder, git::clone_folder_name(name), "-"));
  TRY(git::clone_into(request, destination, call.cancel));
  // The caller gets the folder that was really reserved, since it can't work that out when the
  // parent was left to the default.
  return utf8::lossy(destination.native());
}

}  // namespace

void add_git_commands(CommandTable& table) {
  table.add("git_branches", {"repo"}, git_branches);
  table.add("git_checkout", {"branch", "create", "from", "repo"}, git_checkout);
  table.add("git_commit", {"message", "repo", "author"}, git_commit);
  table.add("git_diffs", {"repo"}, git_diffs);
  table.add("git_discard", {"paths", "repo"}, git_discard);
  table.add("git_fetch", {"repo"}, git_fetch);
  table.add("git_file_diff", {"path", "repo"}, git_file_diff);
  table.add("git_identity", {"repo"}, git_identity);
  table.add("git_pull", {"repo"}, git_pull);
  table.add("git_push", {"repo"}, git_push);
  table.add("git_repos", {}, git_repos);
  table.add("git_stage", {"paths", "repo"}, git_stage);
  table.add("git_staged_diff", {"repo"}, git_staged_diff);
  table.add("git_status", {"repo"}, git_status);
  table.add("git_unstage", {"paths", "repo"}, git_unstage);
  // Here "repo" is the text from which the new folder's name is made and arrives as `name`; in the
  // other rows it picks a repository within the workspace.
  table.add("github_clone", {"cloneUrl", "token", "repo", "branch", "parent"}, github_clone);
  table.add("github_local_changes", {"base", "committedOnly"}, github_local_changes);
}

}  // namespace zuvo::commands
