#include "project/git/diffs.h"

#include "project/git/diff_splitter.h"

#include <algorithm>

#include "base/text.h"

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
// The file is shown from its start to the cap, and each line by its number: a diff cut in the middle would
// show, after the cut, lines whose place in the file nobody knows. The line that crosses the cap is kept
// whole, if it is not longer than this.
constexpr std::size_t longest_last_line = 256 << 10;

// Git's own count of the lines added and removed: for a single file the first that `--numstat` lists, else
// each by its path.
void recount(std::vector<GitFileDiff>& files, std::string_view numstat) {
  for (auto line : text::split(numstat, "\n")) {
    auto fields = text::split(line, "\t");
    if (fields.size() < 3) continue;
    auto plus = text::parse_number<std::uint32_t>(fields[0]);
    auto minus = text::parse_number<std::uint32_t>(fields[1]);
    for (auto& file : files) {
      if (plus && minus && (files.size() == 1 || file.path == fields[2])) {
        file.plus = *plus;
        file.minus = *minus;
      }
    }
    if (files.size() == 1) return;
  }
}

// With its middle cut, a diff no longer counts the whole file, which git then counts without the text.
void recount_cut(const Repository& repository, std::string_view diff, std::vector<GitFileDiff>& files,
                 Words numstat_arguments, const Words& paths = {}) {
  if (!is_cut(diff)) return;
  numstat_arguments.insert(numstat_arguments.begin(), "--numstat");
  auto arguments = repository.diff_arguments(numstat_arguments);
  if (auto counts =
          paths.empty() ? repository.output(arguments) : repository.output_with_paths(arguments, paths))
    recount(files, *counts);
}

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
  auto found = first_file(git->output.text, path, view);
  if (found && is_cut(git->output.text)) {
    auto counts =
        repository.run(repository.diff_arguments({"--numstat", "--no-index", "--", "/dev/null", file}));
    if (counts && counts->exit_code == sides_differ) {
      std::vector files{*std::move(found)};
      recount(files, counts->output.text);
      found = std::move(files.front());
    }
  }
  return found;
}

}  // namespace

Result<Words> untracked_files(const Repository& repository) {
  return nul_split(TRY(repository.output({"ls-files", "--others", "--exclude-standard", "-z"})));
}

Result<std::vector<GitFileDiff>> staged_diff(const Repository& repository) {
  auto staged = TRY(repository.output(repository.diff_arguments({"--cached"})));
  auto files = split_diff(staged, in_a_list.cap);
  recount_cut(repository, staged, files, {"--cached"});
  return files;
}

Result<std::vector<GitFileDiff>> all_diffs(const Repository& repository) {
  auto tracked = TRY(repository.output(repository.diff_arguments({repository.diff_base(), "--"})));
  auto files = split_diff(tracked, in_a_list.cap);
  recount_cut(repository, tracked, files, {repository.diff_base(), "--"});

  auto untracked = TRY(untracked_files(repository));
  if (untracked.size() > max_untracked_files) untracked.resize(max_untracked_files);
  for (const auto& path : untracked)
    if (auto file = untracked_diff(repository, path, in_a_list)) files.push_back(*std::move(file));
  return files;
}

Result<GitFileDiff> file_diff(const Repository& whole, const std::string& path) {
  TRY(check_repo_paths({path}));
  auto repository = whole.keeping_first(whole_file.cap + longest_last_line);
  auto arguments = repository.diff_arguments({whole_file.context, repository.diff_base()});
  auto diff = TRY(repository.output_with_paths(arguments, {path}));
  auto file = first_file(diff, path, whole_file);
  if (file) {
    std::vector files{*std::move(file)};
    recount_cut(repository, diff, files, {repository.diff_base()}, {path});
    file = std::move(files.front());
  }
  if (!file && !TRY(repository.output_with_paths({"ls-files", "--others", "-z"}, {path})).empty())
    file = untracked_diff(repository, path, whole_file);
  return file.value_or(GitFileDiff{.path = path});
}

}  // namespace zuvo::git
