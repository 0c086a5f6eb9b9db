#include "project/git/staging.h"

#include <set>

#include "base/text.h"
#include "os/file_info.h"

namespace zuvo::git {
namespace {

// Given no path, git would reach the whole repository, also above the folder.
Result<> change_index(const Repository& repository, Words arguments, const Words& paths) {
  bool whole_subfolder = paths.empty() && !repository.prefix().empty();
  TRY(repository.for_changes().output_with_paths(std::move(arguments), whole_subfolder ? Words{"."} : paths));
  return {};
}

// A file whose deletion is staged is no longer in the index, only in the last commit.
Result<std::set<std::string>> tracked_among(const Repository& repository, const Words& paths) {
  auto listing =
      TRY(repository.output_with_paths({"ls-files", "-z", "--with-tree=" + repository.diff_base()}, paths));
  auto names = nul_split(listing);
  return std::set(names.begin(), names.end());
}

// To put a file back, git deletes a folder that has taken its name, with all that is in it.
Result<> check_nothing_in_the_way(const Repository& repository, const Words& restored,
                                  const Words& discarded) {
  for (const auto& path : restored) {
    if (!os::is_folder(repository.folder() / path)) continue;
    auto inside = TRY(repository.output_with_paths({"ls-files", "-z", "--cached", "--others"}, {path}));
    for (const auto& file : nul_split(inside)) {
      if (!text::is_one_of(file, discarded))
        return fail("{} is now a folder with files of its own. Move them away, then discard again.", path);
    }
  }
  return {};
}

}  // namespace

Result<> stage(const Repository& repository, const Words& paths) {
  return change_index(repository, {"add", "-A"}, paths);
}

Result<> unstage(const Repository& repository, const Words& paths) {
  return change_index(repository, {"reset", "-q"}, paths);
}

Result<> discard(const Repository& repository, const Words& paths) {
  TRY(check_repo_paths(paths));
  auto known = TRY(tracked_among(repository, paths));
  Words tracked;
  Words untracked;
  for (const auto& path : paths) (known.contains(path) ? tracked : untracked).push_back(path);
  TRY(check_nothing_in_the_way(repository, tracked, paths));

  if (!tracked.empty()) {
    TRY(repository.for_changes().output_with_paths({"restore", "--source=HEAD", "--staged", "--worktree"},
                                                   tracked));
  }
  if (!untracked.empty()) TRY(repository.output_with_paths({"clean", "-fq"}, untracked));
  return {};
}

}  // namespace zuvo::git
