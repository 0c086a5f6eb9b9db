/*
 * Compares the folder with a base commit and sorts each changed path into additions with text,
 * deletions or skipped files with a reason. choose_base picks the commit, changed_paths lists the
 * paths, and the text then comes from HEAD or from the request's reader, depending on
 * `committed_only`. A failure of git while listing ends the whole call, whereas a file that cannot
 * be read is only skipped.
 */
#include "project/git/local_changes.h"

#include <set>

#include "base/text.h"
#include "base/utf8.h"
#include "project/git/branches.h"
#include "project/git/diffs.h"

namespace zuvo::git {
namespace {

constexpr std::size_t max_changed_files = 300;
constexpr std::size_t max_committed_bytes = 1 << 20;

constexpr const char* not_text = "not a text file";
constexpr const char* too_large = "too large to send";

// `commit` is what git compares with, and `name` is what the result reports. They differ for a
// remote branch, where `commit` is the fork point and `name` is, say, "origin/main".
struct Base {
  std::string commit = "HEAD";
  std::string name = "HEAD";
};

struct ChangedPath {
  std::string path;
  bool deleted = false;
};

Result<Base> choose_base(const Repository& repository, const std::optional<std::string>& branch) {
  if (!branch || text::is_blank(*branch)) return Base{};
  TRY(check_branch_name(text::trim(*branch)));
  auto name = fmt::format("origin/{}", text::trim(*branch));
  // Comparing with the fork point leaves out commits made on the remote branch since then, which
  // would otherwise look like changes undone here. An unknown branch, or one without shared
  // history, gives no value and falls back to HEAD.
  auto fork_point = repository.value({"merge-base", "HEAD", name});
  return fork_point ? Base{*fork_point, name} : Base{};
}

Result<std::vector<ChangedPath>> changed_paths(const Repository& repository, const Base& base,
                                               bool committed_only) {
  auto arguments = repository.diff_arguments({"--name-status", "-z", base.commit});
  // With a second commit git compares the two commits; without it, the base with the working
  // files. If the base fell back to HEAD, the committed comparison is therefore empty.
  if (committed_only) arguments.emplace_back("HEAD");
  arguments.emplace_back("--");
  auto statuses_and_paths = nul_split(TRY(repository.output(std::move(arguments))));
  Words untracked;
  if (!committed_only) untracked = TRY(untracked_files(repository));

  // A file that left the index but not the disk is in both lists, and is not deleted.
  std::set<std::string_view> still_there(untracked.begin(), untracked.end());
  std::vector<ChangedPath> changes;
  // The output alternates status and path: "M", "a", "D", "b" gives two changes. This relies on
  // diff_arguments switching renames off, because a rename record carries two paths and would
  // shift every later pair.
  for (std::size_t at = 0; at + 1 < statuses_and_paths.size(); at += 2) {
    const auto& path = statuses_and_paths[at + 1];
    if (!still_there.contains(path)) changes.push_back({path, statuses_and_paths[at].starts_with('D')});
  }
  for (const auto& path : untracked) changes.push_back({path});
  return changes;
}

// These two fail with the reason for skipping the file.

Result<std::string> committed_text(const Repository& repository, const std::string& path) {
  // One byte more than the maximum is asked for, so that a file of exactly 1 MiB passes and a
  // longer one is noticed without being read whole. The size is tested before the encoding,
  // because the cut may fall inside a character.
  auto bytes = repository.committed_bytes(path, max_committed_bytes + 1);
  if (!bytes || bytes->contains('\0')) return fail(not_text);
  if (bytes->size() > max_committed_bytes) return fail(too_large);
  if (!utf8::is_valid(*bytes)) return fail(not_text);
  return *std::move(bytes);
}

Result<std::string> working_text(const LocalChangesRequest& request, const std::string& path) {
  auto file = request.read_file(path);
  if (!file) return fail(not_text);
  if (file->truncated) return fail(too_large);
  return std::move(file->content);
}

}  // namespace

Result<protocol::GithubLocalChanges> local_changes(const Repository& repository,
                                                   const LocalChangesRequest& request) {
  TRY(repository.check_exists());
  auto base = TRY(choose_base(repository, request.base));
  auto changes = TRY(changed_paths(repository, base, request.committed_only));
  if (changes.size() > max_changed_files) {
    return fail("{} files changed. At most {} can be sent at once; commit part of them first.",
                changes.size(), max_changed_files);
  }

  protocol::GithubLocalChanges result{.compared_to = base.name};
  // Git was asked for paths relative to the folder, while the result needs them from the top: in a
  // folder "app", "a.txt" becomes "app/a.txt".
  auto prefix = repository.prefix();
  for (const auto& [path, deleted] : changes) {
    if (deleted) {
      result.deletions.push_back(prefix + path);
      continue;
    }
    auto contents = request.committed_only ? committed_text(repository, path) : working_text(request, path);
    if (contents) {
      result.additions.push_back({prefix + path, *std::move(contents)});
    } else {
      result.skipped.push_back({prefix + path, contents.error().message});
    }
  }
  return result;
}

}  // namespace zuvo::git
