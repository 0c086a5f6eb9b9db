#include "project/git/diffs.h"

#include "project/git/diff_splitter.h"

namespace zuvo::git {
namespace {

using protocol::GitFileDiff;

constexpr std::size_t max_untracked_files = 500;
constexpr int sides_differ = 1;  // the exit code of `git diff --no-index`

struct DiffView {
  const char* context;
  std::size_t cap;
};

constexpr DiffView in_a_list{"-U3", 200 << 10};
constexpr DiffView whole_file{"-U100000", 2 << 20};

std::optional<GitFileDiff> first_file(std::string_view diff, const std::string& path, DiffView view) {
  auto files = split_diff(diff, view.cap);
  if (files.empty()) return std::nullopt;
  files.front().path = path;
  return std::move(files.front());
}

std::optional<GitFileDiff> untracked_diff(const Repository& repository, const std::string& path,
                                          DiffView view) {
  auto file = path == "-" ? "./-" : path;  // or git would read its input
  auto git = repository.run(repository.diff_arguments({"--no-index", view.context, "--", "/dev/null", file}));
  if (!git || git->exit_code != sides_differ) return std::nullopt;
  return first_file(git->output.text, path, view);
}

}  // namespace

Result<Words> untracked_files(const Repository& repository) {
  return nul_split(TRY(repository.output({"ls-files", "--others", "--exclude-standard", "-z"})));
}

Result<std::vector<GitFileDiff>> staged_diff(const Repository& repository) {
  return split_diff(TRY(repository.output(repository.diff_arguments({"--cached"}))), in_a_list.cap);
}

Result<std::vector<GitFileDiff>> all_diffs(const Repository& repository) {
  auto tracked = TRY(repository.output(repository.diff_arguments({repository.diff_base(), "--"})));
  auto files = split_diff(tracked, in_a_list.cap);

  auto untracked = TRY(untracked_files(repository));
  if (untracked.size() > max_untracked_files) untracked.resize(max_untracked_files);
  for (const auto& path : untracked)
    if (auto file = untracked_diff(repository, path, in_a_list)) files.push_back(*std::move(file));
  return files;
}

Result<GitFileDiff> file_diff(const Repository& repository, const std::string& path) {
  TRY(check_repo_paths({path}));
  auto arguments = repository.diff_arguments({whole_file.context, repository.diff_base()});
  auto file = first_file(TRY(repository.output_with_paths(arguments, {path})), path, whole_file);
  if (!file && !TRY(repository.output_with_paths({"ls-files", "--others", "-z"}, {path})).empty())
    file = untracked_diff(repository, path, whole_file);
  return file.value_or(GitFileDiff{.path = path});
}

}  // namespace zuvo::git
